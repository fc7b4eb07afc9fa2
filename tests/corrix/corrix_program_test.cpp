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

// Runs corrix in the current directory; returns its exit status.
int runProgram(const std::string& answers) {
    writeFile("answers.txt", answers);
    std::string command = std::string("'") + CORRIX_PATH + "' < answers.txt > screen.txt 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CorrixProgram, WritesOutputCsvFromAnswersOnStandardInput) {
    WorkDirectory dir;
    writeFile("DATA/SPLIT.CSV", readFile(fixturePath("SPLIT.CSV")));

    EXPECT_EQ(runProgram("1\n2\n1\nY\n2009\n6\n15\nDATA\\SPLIT.CSV\n"), 0);
    EXPECT_EQ(readFile("OUTPUT.CSV"), readFile(fixturePath("split_volume.expected")));
    EXPECT_NE(readFile("screen.txt").find("\nFINISHED\n"), std::string::npos)
        << readFile("screen.txt");
}

TEST(CorrixProgram, AFailureExitsNonZeroWithItsMessage) {
    WorkDirectory dir;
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
        if (platform::beginPendingFile("OUTPUT.CSV", file) != 0) _exit(1);
        platform::writePending(file, "06/01/2009,1,1,1,1,1\r\n");
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::string left = ".OUTPUT.CSV." + std::to_string(child) + ".0.tmp";
    ASSERT_TRUE(std::filesystem::exists(left));
    const std::string live = ".OUTPUT.CSV." + std::to_string(getpid()) + ".0.tmp";
    writeFile(live, "being written");

    EXPECT_EQ(runProgram("1\n2\n1\nY\n2009\n6\n15\nDATA\\SPLIT.CSV\n"), 0);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_EQ(readFile("OUTPUT.CSV"), readFile(fixturePath("split_volume.expected")));
}

}  // namespace
