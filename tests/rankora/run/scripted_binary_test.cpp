// Runs the built rankora program with its answers on standard input, as a user scripts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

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

TEST(ScriptedRankora, EndsWithTheStatusAndMessageOfHowTheRunEnded) {
    struct Case {
        const char* name;
        bool catalogs;
        const char* answers;
        int status;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"the last entry ends quietly", true, "2\n", 0, {"ENTER CHOICE  [ 1 ] ? 2\n"}},
        {"exhausted input",
         true,
         "9\n",
         62,
         {" *** OUT OF RANGE ***\n", "ERROR #62: INPUT PAST END OF FILE\n"}},
        {"missing catalog", false, "\n", 53, {"ERROR #53: FILE NOT FOUND\nFILE SYMDIR.DAT\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.catalogs) makeCatalogs();
        Finished run = runRankora(c.answers);
        EXPECT_EQ(run.status, c.status);
        for (const std::string& text : c.shown)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        // Output that is not a terminal gets no escape sequences and no bell.
        EXPECT_EQ(run.output.find('\033'), std::string::npos);
        EXPECT_EQ(run.output.find('\a'), std::string::npos);
    }
}

}  // namespace
