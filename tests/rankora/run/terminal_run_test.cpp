// rankora at a real terminal: a pseudo-terminal of its own, typed at like a user would.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_child.h"
#include "tests/support/rankora_texts.h"
#include "tests/support/temp_dir.h"

namespace {

// February 2009 has 28 days, so every date written is real and each file runs oldest first.
// Fifteen symbols give the loop some length for keys typed in its midst.
void makeWorkingDirectory() {
    writeFile("SYMDIR.DAT", "1\r\nDATA,LIST.TXT,STOCKS\r\nX,X,EXIT\r\n");
    writeFile("INDSETMN.DAT", "1\r\nIND1.DAT,1,SETTINGS\r\n");
    writeFile("IND1.DAT", settingsFile(1, 1, "10,1,0.78,0,3,1,COLUMN\r\n"));
    std::string list;
    for (int s = 1; s <= 15; ++s) {
        std::string symb = 'S' + std::to_string(s);
        list += symb + ",SYMBOL " + std::to_string(s) + ",CAT\r\n";
        std::string prices;
        for (int day = 1; day <= 28; ++day)
            prices += "2/" + std::to_string(day) + "/2009,10,11,9,10.5,1000\r\n";
        writeFile("DATA/" + symb + ".CSV", prices);
    }
    writeFile("LIST.TXT", list);
    writeFile("OUT/.keep", "");
}

// Answers every question of one run with Enter, up to the start of the symbol loop.
void answerOneRunWithEnter(Child& child) {
    for (const char* prompt :
         {"ENTER CHOICE  [ 1 ] ? ", "TECH ANALYZE:", "ENTER COLUMN  [ 1 ] ? ",
          "ENTER TYPE  [ 1 ] ? ", "WRITE OUTPUT FILE = [ 01010101.TXT ] ? ", "(Y/N)? [ N ] ? "}) {
        ASSERT_TRUE(waitForText(child, prompt)) << prompt << "\n" << child.output;
        // The second menu ends in the same prompt as the first, and waitForText searches the whole
        // output from its start, so the prompt alone would match the old one. The heading is
        // therefore waited for together with its entry and prompt.
        if (std::string(prompt) == "TECH ANALYZE:") {
            ASSERT_TRUE(
                waitForText(child, "TECH ANALYZE:\r\n  1 - SETTINGS\r\nENTER CHOICE  [ 1 ] ? "));
        }
        type(child, "\r");
    }
}

TEST(RankoraAtATerminal, KeysTypedWhileItWorksDoNotAnswerTheNextQuestion) {
    // Locals are destroyed in reverse order, so ~Child kills a driver left running by a failed
    // assertion before dir goes.
    TempDir dir;
    makeWorkingDirectory();
    termios before{};
    Child child;
    startInTerminal(child, RANKORA_PATH, nullptr, before, Setup::alone);
    ASSERT_GT(child.pid, 0);
    answerOneRunWithEnter(child);
    // Typed while the symbols load: "2" is the entry that would end the program.
    type(child, "2\r");
    ASSERT_TRUE(waitForText(child, " FOR RESULTS, READ 01010101.TXT FILE IN 'OUT' DIRECTORY"));
    size_t second_menu = child.output.rfind("DATA DIRECTORY:");
    ASSERT_TRUE(waitForText(child, "EXIT\r\nENTER CHOICE  [ 1 ] ? "));
    ASSERT_NE(second_menu, std::string::npos);
    // A program that had taken the 2 gets 300 ms to end; waitpid with WNOHANG returns 0 only while
    // the child still runs.
    usleep(300000);
    EXPECT_EQ(waitpid(child.pid, &child.status, WNOHANG), 0) << "the typed-ahead 2 was taken";
    // Enter keeps the bracketed 1: the next run starts with the settings menu.
    type(child, "\r");
    ASSERT_TRUE(waitForText(child, "ENTER CHOICE  [ 1 ] ? \r\n\r\nTECH ANALYZE:"));
    ASSERT_TRUE(waitForText(child, "ENTER COLUMN  [ 1 ] ? "));
    type(child, "\x03");  // Ctrl-C
    waitForExit(child);
    // The test's own descriptor outlives the driver, so the terminal's settings can still be read.
    // startInTerminal set VMIN 3, VTIME 2 and no ECHOCTL, so a reset to defaults would not pass
    // for a restore.
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    EXPECT_TRUE(endsWith(child.output, "\033[0m")) << testing::PrintToString(child.output);
    expectSameSettings(before, after);
}

TEST(RankoraAtATerminal, QWhileAFileLoadsEndsTheProgramAndRestoresTheTerminal) {
    TempDir dir;
    makeWorkingDirectory();
    termios before{};
    Child child;
    startInTerminal(child, RANKORA_PATH, nullptr, before, Setup::alone);
    ASSERT_GT(child.pid, 0);
    answerOneRunWithEnter(child);
    // S2 is the second of fifteen, so its line marks a point with thirteen symbols still behind it
    // in the list.
    ASSERT_TRUE(waitForText(child, " S2,   SYMBOL 2\r\n"));
    type(child, "q");
    waitForExit(child);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    EXPECT_EQ(child.output.find("FOR RESULTS"), std::string::npos);
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 0);
    EXPECT_TRUE(endsWith(child.output, "\033[0m")) << testing::PrintToString(child.output);
    expectSameSettings(before, after);
}

}  // namespace
