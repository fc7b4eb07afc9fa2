#include "rankora/run/run_outputs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/run/program_flow.h"
#include "tests/rankora/report/report_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr char kReportName[] = "01020304.TXT";

// One ranked symbol of a one-column run, to be reported as kReportName.
ReportFixture oneSymbolRun() {
    ReportFixture f = makeReportFixture(1, 1, 1);
    addSymbol(f, 1, "AB", "FUND", "GROWTH");
    f.run.sym = 2;
    f.run.report_name = kReportName;
    return f;
}

// The files in OUT but its lock file, which stays once made.
std::vector<std::string> outEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("OUT"))
        if (entry.path().filename() != ".rankora.lock")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What ends the program, as the error number and the detail of its message.
struct Ending {
    int number = 0;
    std::string detail;
    bool ended = false;
};

template <typename Action>
Ending endingOf(Action action) {
    Ending ending;
    try {
        action();
    } catch (const FatalError& e) {
        ending = {e.number, e.detail, true};
    }
    return ending;
}

// Runs the action in a child and hands back its ending number: 0 when it returned,
// 255 when the child could not be set up.
template <typename Action>
int endingNumberInChild(Action action) {
    pid_t pid = fork();
    if (pid == 0) {
        int number = 0;
        try {
            action();
        } catch (const FatalError& e) {
            number = e.number;
        } catch (...) {
            number = 254;
        }
        _exit(number);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RunReport, AnEarlierReportOfTheNameIsReplacedWhole) {
    TempDir dir;
    writeFile(std::string("OUT/") + kReportName, "earlier report\r\n");
    ReportFixture f = oneSymbolRun();
    writeRunOutputs(f.run, ProgramMemory{}, f.settings, f.tables);
    std::string written = readFile(std::string("OUT/") + kReportName);
    EXPECT_EQ(written.rfind(" NAME: TEST FUNDS"), written.find("\r\n") + 2);
    EXPECT_NE(written.find("\r\n TRAILING STOP, LONG PERCENT =   0.0%\r\n"), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
    EXPECT_EQ(outEntries(), std::vector<std::string>{kReportName});
}

// A write that fails part way (the file-size limit) ends the run with its error, leaves no
// temporary file and keeps the earlier report as it was.
TEST(RunReport, AFailedWriteKeepsTheEarlierReport) {
    TempDir dir;
    writeFile(std::string("OUT/") + kReportName, "earlier report\r\n");
    ReportFixture f = oneSymbolRun();
    int number = endingNumberInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit small{200, 200};
        setrlimit(RLIMIT_FSIZE, &small);
        writeRunOutputs(f.run, ProgramMemory{}, f.settings, f.tables);
    });
    EXPECT_NE(number, 0);
    EXPECT_NE(number, 254);
    EXPECT_EQ(readFile(std::string("OUT/") + kReportName), "earlier report\r\n");
    EXPECT_EQ(outEntries(), std::vector<std::string>{kReportName});
}

// Stands for the message of a missing OUT, which names the working directory.
const char kMissingOut[] = "missing OUT message";

// The check before the run ends it exactly as the report step would end it later.
TEST(RunReport, OutProblemsAreFoundBeforeTheWorkWithTheReportStepsError) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int number;
        const char* detail;
    };
    const Case cases[] = {
        {"missing OUT", [] {}, platform::kPathNotFound, kMissingOut},
        {"OUT a plain file", [] { writeFile("OUT", "x"); }, platform::kPathNotFound, kMissingOut},
        {"report name a directory",
         [] { fs::create_directories(std::string("OUT/") + kReportName); },
         platform::kPathFileAccessError, "REPORT FILE OUT/01020304.TXT"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.prepare();
        ReportFixture f = oneSymbolRun();
        Ending early = endingOf([&] { checkRunOutputs(f.run, ProgramMemory{}); });
        Ending late =
            endingOf([&] { writeRunOutputs(f.run, ProgramMemory{}, f.settings, f.tables); });
        EXPECT_TRUE(early.ended) << c.name;
        EXPECT_EQ(early.number, c.number) << c.name;
        std::string detail = c.detail;
        if (detail == kMissingOut)
            detail = "DIRECTORY OUT (" + fs::current_path().string() +
                     "/OUT) IS MISSING\nCREATE IT (mkdir OUT), OR START RANKORA IN THE FOLDER "
                     "THAT HOLDS OUT AND THE CATALOGS";
        EXPECT_EQ(early.detail, detail) << c.name;
        EXPECT_EQ(late.number, early.number) << c.name;
        EXPECT_EQ(late.detail, early.detail) << c.name;
    }
}

TEST(RunReport, AWritableOutPassesTheCheckAndKeepsNothingOfIt) {
    TempDir dir;
    fs::create_directory("OUT");
    ReportFixture f = oneSymbolRun();
    EXPECT_FALSE(endingOf([&] { checkRunOutputs(f.run, ProgramMemory{}); }).ended);
    EXPECT_TRUE(outEntries().empty());
}

// An OUT that takes no new file. Root may write anywhere, so the check then runs in a child
// that has given up root for the unprivileged user.
TEST(RunReport, AnUnwritableOutIsFoundBeforeTheWork) {
    TempDir dir;
    fs::create_directory("OUT");
    chmod(dir.path().c_str(), 0755);
    chmod("OUT", 0555);
    ReportFixture f = oneSymbolRun();
    auto asUser = [](auto action) {
        return [action] {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(255);
            action();
        };
    };
    int early = endingNumberInChild(asUser([&] { checkRunOutputs(f.run, ProgramMemory{}); }));
    int late = endingNumberInChild(
        asUser([&] { writeRunOutputs(f.run, ProgramMemory{}, f.settings, f.tables); }));
    chmod("OUT", 0755);
    if (early == 255) GTEST_SKIP() << "cannot give up root";
    EXPECT_EQ(early, platform::kPermissionDenied);
    EXPECT_EQ(late, early);
    EXPECT_TRUE(outEntries().empty());
}

}  // namespace
