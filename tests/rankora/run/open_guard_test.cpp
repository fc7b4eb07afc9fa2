/*
 * Checks the three ways opening a symbol's price file can end: its lines are returned, the symbol
 * is reported and skipped, or the program ends with a FatalError. The file is looked up as the
 * symbol plus .CSV in the data directory. The place of the call matters for the screen, since the
 * pre-scan may have an unfinished line of dots that has to be ended before a message.
 */
#include "rankora/run/open_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/fatal.h"
#include "platform/console.h"
#include "tests/support/temp_dir.h"

namespace {

struct Guard {
    TempDir dir;
    platform::ScriptedConsole console;
    ConsoleOut out{&console};
    std::vector<std::string> lines;
    Guard() {
        console.mark_effects = true;
        // The last line has no line end and must still count, which makes two lines.
        writeFile("DATA/IBM.CSV", "1/5/2009,1,2,3,4,5\r\n1/6/2009,1,2,3,4,5");
    }
};

TEST(OpenGuard, AReadableFileGivesItsLines) {
    Guard g;
    // The directory on disk is DATA, so this also shows that the case of the name does not matter.
    EXPECT_TRUE(openPriceFile(g.out, GuardPlace::symbol_loop, "data", "IBM", g.lines));
    EXPECT_EQ(g.lines.size(), 2u);
    EXPECT_EQ(g.console.output, "");
}

TEST(OpenGuard, MissingAndBadlyNamedFilesAreReportedAndSkipped) {
    struct Case {
        const char* data_dir;
        const char* symb;
        const char* message;
    };
    const Case cases[] = {
        {"DATA", "MSFT", " MSFT, * FILE NOT FOUND *\n"},
        {"DATA", "A/B", " A/B, * BAD FILE NAME *\n"},
        {"DATA", "A\\B", " A\\B, * BAD FILE NAME *\n"},
        {"DATA", "..", " .., * BAD FILE NAME *\n"},
        {"DATA", "X..Y", " X..Y, * BAD FILE NAME *\n"},
        {"NOWHERE", "IBM", " IBM, * BAD FILE NAME *\n"},  // path not found
    };
    for (const Case& c : cases) {
        for (GuardPlace place : {GuardPlace::pre_scan, GuardPlace::symbol_loop}) {
            Guard g;
            // Leaves the cursor in the middle of a line, as a scan under way would.
            if (place == GuardPlace::pre_scan) writeText(g.out, "READING .");
            EXPECT_FALSE(openPriceFile(g.out, place, c.data_dir, c.symb, g.lines)) << c.symb;
            // In the pre-scan the line of dots is ended first.
            std::string expected = place == GuardPlace::pre_scan ? "READING .\n" : "";
            EXPECT_EQ(g.console.output, expected + c.message + "<BEL>") << c.symb;
            EXPECT_EQ(g.out.column, 0);
        }
    }
}

TEST(OpenGuard, AnyOtherErrorEndsTheProgramAfterEnter) {
    // Neither a directory nor a pipe holds prices; a pipe with a writer that holds it open
    // must not hold the program.
    struct Case {
        const char* symb;
        bool answered;
    };
    const Case cases[] = {{"DIR", true}, {"DIR", false}, {"PIPE", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symb);
        Guard g;
        std::filesystem::create_directory("DATA/DIR.CSV");
        ASSERT_EQ(mkfifo("DATA/PIPE.CSV", 0666), 0);
        // Opened for both directions, this succeeds at once without a process at the other end.
        // The pipe then has a writer but no data, so a plain read would wait forever.
        int writer = open("DATA/PIPE.CSV", O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        // Without an answer the Enter prompt finds no input, and the same error must still come
        // out.
        if (c.answered) g.console.answers = {""};
        writeText(g.out, "READING ");
        try {
            openPriceFile(g.out, GuardPlace::pre_scan, "DATA", c.symb, g.lines);
            // Does not leave the test as FAIL would, so the pipe is still closed below.
            ADD_FAILURE() << "no error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 75);
            // Tells whoever catches the error that the message is already on the screen.
            EXPECT_TRUE(e.reported);
        }
        close(writer);
        const std::string shown = "READING \nUNEXPECTED ERROR, ENDING PROGRAM\nERROR # 75 \n " +
                                  std::string(c.symb) +
                                  ".CSV: PATH/FILE ACCESS ERROR\nPRESS ENTER TO CONTINUE? ";
        EXPECT_EQ(g.console.output.substr(0, shown.size()), shown);
    }
}

}  // namespace
