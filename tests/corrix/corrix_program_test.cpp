// The built corrix program, run in a temporary directory with its answers on standard input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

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

}  // namespace
