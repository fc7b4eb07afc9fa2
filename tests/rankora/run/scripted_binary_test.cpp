// Runs the built rankora program with its answers on standard input, as a user scripts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/rankora_texts.h"
#include "tests/support/temp_dir.h"

namespace {

// The status stays -1 when the program did not exit normally. Exit statuses run from 0 to 255, so
// it cannot match an expected one.
struct Finished {
    int status = -1;
    std::string output;
};

// Standard error is joined to standard output, so error messages and prompts land in one text.
// std::system returns only after the program has ended, which makes the file complete when it is
// read. Its result is a wait status, not the exit status: 62 arrives as 62 * 256 = 15872 and has
// to be unpacked.
Finished runRankora(const std::string& answers) {
    writeFile("answers.txt", answers);
    std::string command = std::string(RANKORA_PATH) + " < answers.txt > output.txt 2>&1";
    int raw = std::system(command.c_str());
    Finished finished;
    finished.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    finished.output = readFile("output.txt");
    return finished;
}

// The second entry of SYMDIR.DAT is the one that ends the program, which the first case picks with
// the answer 2.
void makeCatalogs() {
    writeFile("SYMDIR.DAT", "1\r\nDATA,LIST.TXT,STOCKS\r\nX,X,EXIT\r\n");
    writeFile("INDSETMN.DAT", "1\r\nIND1.DAT,1,SETTINGS\r\n");
}

TEST(ScriptedRankora, EndsWithTheStatusAndMessageOfHowTheRunEnded) {
    struct Case {
        const char* name;
        int catalogs;  // 0 none, 1 SYMDIR.DAT only, 2 both
        const char* answers;
        int status;
        std::vector<std::string> shown;  // "%DIR%" stands for the working directory
    };
    const std::string remedy =
        "\nSTART RANKORA IN THE FOLDER THAT HOLDS THE CATALOGS SYMDIR.DAT AND INDSETMN.DAT\n"
        "ENDING PROGRAM\n";
    const Case cases[] = {
        {"the last entry ends quietly", 2, "2\n", 0, {"ENTER CHOICE  [ 1 ] ? 2\n"}},
        {"exhausted input",
         2,
         "9\n",
         62,
         {" *** OUT OF RANGE ***\n", "ERROR #62: INPUT PAST END OF FILE\n"}},
        {"missing catalog",
         0,
         "\n",
         53,
         {"ERROR #53: FILE NOT FOUND\nFILE SYMDIR.DAT IN %DIR%" + remedy}},
        {"missing settings catalog",
         1,
         "1\n",
         53,
         {"ERROR #53: FILE NOT FOUND\nFILE INDSETMN.DAT IN %DIR%" + remedy}},
        {"a symbol list that ends within a line",
         2,
         "1\n1\n\n\n\n",
         62,
         {"ERROR #62: INPUT PAST END OF FILE\nSYMBOL LIST LIST.TXT ENDS IN LINE 2, SYMBOL S2\n"
          "EVERY LINE HOLDS SYMB, DESCRIPTION, CATEGORY\nENDING PROGRAM\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh directory. Catalogs left over from an earlier case would
        // otherwise hide the missing ones.
        TempDir dir;
        if (c.catalogs == 2) makeCatalogs();
        if (c.catalogs == 1) writeFile("SYMDIR.DAT", "1\r\nDATA,LIST.TXT,STOCKS\r\nX,X,EXIT\r\n");
        if (c.catalogs == 2) {
            writeFile("IND1.DAT", settingsFile(1, 1, "10,1,0.78,0,3,1,COLUMN\r\n"));
            writeFile("LIST.TXT", "S1,SYMBOL 1,CAT\r\nS2,SYMBOL 2");
            // The file has no content of use; it is there so that the directory OUT exists.
            writeFile("OUT/.keep", "");
            writeFile("DATA/S1.CSV", "2/2/2009,10,11,9,10.5,1000\r\n");
        }
        Finished run = runRankora(c.answers);
        EXPECT_EQ(run.status, c.status);
        // Taken by value because the placeholder is replaced in the copy. Only its first
        // occurrence in a text is replaced.
        for (std::string text : c.shown) {
            size_t at = text.find("%DIR%");
            if (at != std::string::npos)
                text.replace(at, 5, std::filesystem::current_path().string());
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        }
        // Output that is not a terminal gets no escape sequences and no bell.
        EXPECT_EQ(run.output.find('\033'), std::string::npos);
        EXPECT_EQ(run.output.find('\a'), std::string::npos);
    }
}

}  // namespace
