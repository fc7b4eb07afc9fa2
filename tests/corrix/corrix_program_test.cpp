// The built corrix program, run in a temporary directory with its answers on standard input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/corrix/corrix_test_support.h"

namespace {

using corrix_test::fixturePath;
using corrix_test::readFile;
using corrix_test::WorkDirectory;
using corrix_test::writeFile;

// Runs corrix in the current directory with the arguments (as a shell takes them); returns
// its exit status.
int runProgram(const std::string& answers, const std::string& arguments = "") {
    // The answers, the screen and the errors pass through files in the current directory, so a
    // test enters its WorkDirectory before it calls this. Each call overwrites the three files, so
    // what a later check needs is read before the next run.
    writeFile("answers.txt", answers);
    // The program path is quoted for the shell, but the arguments are not: the shell splits them
    // at blanks, and a case quotes what must stay whole, as '$0.50' does to keep its dollar sign.
    std::string command = std::string("'") + CORRIX_PATH + "' " + arguments +
                          " < answers.txt > screen.txt 2> errors.txt";
    // std::system returns a wait status, not an exit code, so the code is unpacked first; -1
    // stands for a shell that did not exit normally.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CorrixProgram, WritesOutputCsvFromAnswersOnStandardInput) {
    WorkDirectory dir;
    writeFile("DATA/SPLIT.CSV", readFile(fixturePath("SPLIT.CSV")));

    // The answers follow the order of the questions: type 1, ratio 2 to 1, volume Y, year, month,
    // day and file. The backslash name must find the file placed at DATA/SPLIT.CSV.
    EXPECT_EQ(runProgram("1\n2\n1\nY\n2009\n6\n15\nDATA\\SPLIT.CSV\n"), 0);
    EXPECT_EQ(readFile("OUTPUT.CSV"), readFile(fixturePath("split_volume.expected")));
    EXPECT_NE(readFile("screen.txt").find("\nFINISHED\n"), std::string::npos)
        << readFile("screen.txt");
}

TEST(CorrixProgram, AFailureExitsNonZeroWithItsMessage) {
    WorkDirectory dir;
    // An earlier result lies in place, so the last check can tell an untouched file from one
    // emptied or replaced by the failing run.
    writeFile("OUTPUT.CSV", "06/01/2009,1,1,1,1,1\r\n");

    EXPECT_NE(runProgram("2\n.5\n2009\n6\n15\nNOPE.CSV\n"), 0);
    std::string screen = readFile("screen.txt");
    EXPECT_NE(screen.find("CANNOT OPEN THE INPUT FILE NOPE.CSV: FILE NOT FOUND (ERROR #53)"),
              std::string::npos)
        << screen;
    EXPECT_EQ(readFile("OUTPUT.CSV"), "06/01/2009,1,1,1,1,1\r\n");
}

// A corrix killed while it wrote leaves its temporary file; the next corrix removes it, but
// not the temporary file of a program that still runs.
TEST(CorrixProgram, TheTemporaryFileOfAKilledRunIsRemovedByTheNext) {
    WorkDirectory dir;
    writeFile("DATA/SPLIT.CSV", readFile(fixturePath("SPLIT.CSV")));
    pid_t child = fork();
    if (child == 0) {
        platform::PendingFile file;
        // The child leaves through _exit, so it runs neither the exit handlers nor the destructors
        // it shares with the test process; status 1 would fail the signal check below.
        if (platform::beginPendingFile("OUTPUT.CSV", file) != 0) _exit(1);
        platform::writePending(file, "06/01/2009,1,1,1,1,1\r\n");
        // SIGKILL cannot be caught, so no clean-up code runs and the pending file stays behind.
        // The _exit after it matters only if the signal could not be raised.
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    // Waiting also reaps the child; until then its process id would still count as existing.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The temporary name carries the id of the process that writes it, here the child, followed by
    // 0 for its first pending file.
    const std::string left = ".OUTPUT.CSV." + std::to_string(child) + ".0.tmp";
    ASSERT_TRUE(std::filesystem::exists(left));
    // This name carries the id of the test process, which is still running during the next run, so
    // the file must survive.
    const std::string live = ".OUTPUT.CSV." + std::to_string(getpid()) + ".0.tmp";
    writeFile(live, "being written");

    EXPECT_EQ(runProgram("1\n2\n1\nY\n2009\n6\n15\nDATA\\SPLIT.CSV\n"), 0);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_EQ(readFile("OUTPUT.CSV"), readFile(fixturePath("split_volume.expected")));
}

// The options answer the questions: the same screen and the same file as the dialogue with
// those answers, written under the name --output gives.
TEST(CorrixProgram, OptionsAnswerTheQuestionsOfTheDialogue) {
    struct Case {
        const char* arguments;
        const char* answers;  // the same run through the dialogue
        const char* fixture;
        const char* output;
        const char* expected;
    };
    const Case cases[] = {
        {"--split 2:1 --volume --date 06/15/2009 DATA/SPLIT.CSV",
         "1\n2\n1\nY\n2009\n6\n15\nDATA/SPLIT.CSV\n", "SPLIT.CSV", "OUTPUT.CSV",
         "split_volume.expected"},
        {"DATA/SPLIT.CSV --date=6/15/2009 --split=2:1", "1\n2\n1\nN\n2009\n6\n15\nDATA/SPLIT.CSV\n",
         "SPLIT.CSV", "OUTPUT.CSV", "split_no_volume.expected"},
        {"--dividend '$0.50' --date 06/15/2009 DATA/DIVIDEND.CSV --output ADJ.CSV",
         "2\n$0.50\n2009\n6\n15\nDATA/DIVIDEND.CSV\n", "DIVIDEND.CSV", "ADJ.CSV",
         "dividend.expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        WorkDirectory dir;
        writeFile(std::string("DATA/") + c.fixture, readFile(fixturePath(c.fixture)));
        ASSERT_EQ(runProgram(c.answers), 0) << readFile("screen.txt");
        std::string dialogue = readFile("screen.txt");
        std::string dialogue_file = readFile("OUTPUT.CSV");
        // Without this removal the second run could pass on the file the dialogue left.
        std::filesystem::remove("OUTPUT.CSV");

        // Standard input is empty here, so a question that was still asked would meet the end of
        // the input.
        ASSERT_EQ(runProgram("", c.arguments), 0)
            << readFile("screen.txt") << readFile("errors.txt");
        EXPECT_EQ(readFile("errors.txt"), "");
        std::string screen = readFile("screen.txt");
        std::string output = c.output;
        if (output != "OUTPUT.CSV") {
            // The two screens may differ in the closing line alone. "WRITTEN TO " is 11 characters
            // and "OUTPUT.CSV" is 10, hence the offsets; the introduction keeps naming OUTPUT.CSV
            // even when --output gives another name.
            size_t at = dialogue.rfind("WRITTEN TO OUTPUT.CSV");
            ASSERT_NE(at, std::string::npos) << dialogue;
            dialogue.replace(at + 11, 10, output);
        }
        EXPECT_EQ(screen, dialogue);
        EXPECT_EQ(readFile(output), dialogue_file);
        EXPECT_EQ(readFile(output), readFile(fixturePath(c.expected)));
    }
}

TEST(CorrixProgram, WrongOptionsAreUsageErrorsThatWriteNothing) {
    struct Case {
        const char* arguments;
        const char* complaint;
    };
    const Case cases[] = {
        {"--split 2:1 --dividend 1 --date 06/15/2009 S.CSV",
         "--split and --dividend: give one of them"},
        {"--date 06/15/2009 S.CSV", "--split L:R or --dividend AMOUNT is needed"},
        {"--dividend 1 --volume --date 06/15/2009 S.CSV", "--volume goes with --split only"},
        {"--split 2:1 S.CSV", "--date MM/DD/YYYY is needed"},
        {"--split 2:1 --date 06/15/2009", "the input file is needed, for example DATA/IBM.CSV"},
        {"--split 2 --date 06/15/2009 S.CSV", "--split: '2' is not a ratio such as 2:1"},
        {"--split 2:0 --date 06/15/2009 S.CSV",
         "--split: '2:0' is not a ratio such as 2:1 with both sides above 0"},
        {"--split x:1 --date 06/15/2009 S.CSV",
         "--split: 'x:1' is not a ratio such as 2:1 with both sides above 0"},
        {"--dividend . --date 06/15/2009 S.CSV", "--dividend: '.' is not an amount such as 0.50"},
        {"--dividend 1 --date 13/15/2009 S.CSV", "--date: '13/15/2009' is not a date MM/DD/YYYY"},
        {"--dividend 1 --date 02/29/2009 S.CSV", "--date: '02/29/2009' is not a date MM/DD/YYYY"},
        {"--dividend 1 --date 06/15/2009 S.CSV --output ''", "--output: the name is empty"},
        {"--dividend 1 --date", "--date needs a value"},
        {"--volume=Y", "--volume takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        WorkDirectory dir;
        // The input is a readable price file, so the complaint must come from the options and not
        // from S.CSV.
        writeFile("S.CSV", readFile(fixturePath("SPLIT.CSV")));
        // Usage errors exit with 2 and leave the screen empty; the whole complaint goes to
        // standard error and is compared in full.
        EXPECT_EQ(runProgram("", c.arguments), 2);
        EXPECT_EQ(readFile("screen.txt"), "");
        EXPECT_EQ(readFile("errors.txt"),
                  std::string("corrix: ") + c.complaint + "; try 'corrix --help'\n");
        EXPECT_FALSE(std::filesystem::exists("OUTPUT.CSV"));
    }
}

}  // namespace
