// Runs the built rankora program with its answers on standard input, as a user scripts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

struct Finished {
    int status = -1;
    std::string output;
};

Finished runRankora(const std::string& answers) {
    writeFile("answers.txt", answers);
    std::string command = std::string(RANKORA_PATH) + " < answers.txt > output.txt 2>&1";
    int raw = std::system(command.c_str());
    Finished finished;
    finished.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    finished.output = readFile("output.txt");
    return finished;
}

void makeCatalogs() {
    writeFile("SYMDIR.DAT", "1\r\nDATA,LIST.TXT,STOCKS\r\nX,X,EXIT\r\n");
    writeFile("INDSETMN.DAT", "1\r\nIND1.DAT,1,SETTINGS\r\n");
}

TEST(ScriptedRankora, TheLastEntryEndsQuietlyWithoutEscapeSequences) {
    TempDir dir;
    makeCatalogs();
    Finished run = runRankora("2\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("ENTER CHOICE  [ 1 ] ? 2\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\033'), std::string::npos);
    EXPECT_EQ(run.output.find('\a'), std::string::npos);
}

TEST(ScriptedRankora, AnExhaustedInputEndsWithAMessageAndAFailureStatus) {
    TempDir dir;
    makeCatalogs();
    Finished run = runRankora("9\n");
    EXPECT_EQ(run.status, 62);
    EXPECT_NE(run.output.find(" *** OUT OF RANGE ***\n"), std::string::npos);
    EXPECT_NE(run.output.find("ERROR #62: INPUT PAST END OF FILE\n"), std::string::npos)
        << run.output;
}

TEST(ScriptedRankora, AMissingCatalogIsAFatalErrorNamingIt) {
    TempDir dir;
    Finished run = runRankora("\n");
    EXPECT_EQ(run.status, 53);
    EXPECT_NE(run.output.find("ERROR #53: FILE NOT FOUND\nFILE SYMDIR.DAT\n"), std::string::npos)
        << run.output;
}

}  // namespace
