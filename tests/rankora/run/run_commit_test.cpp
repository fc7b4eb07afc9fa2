// The report and the export of a run stand or fall together: the built program under faults
// (a full disk, a directory in the way, a name too long, a signal, a killed run, two runs at
// once) leaves either the new pair or the earlier pair, and no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "rankora/tables/run_tables.h"
#include "tests/support/pty_child.h"
#include "tests/support/rankora_texts.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const char kEarlierReport[] = "earlier report\r\n";
const char kEarlierExport[] = "earlier export\r\n";

// A universe large enough that writing its export takes a while: `symbols` symbols of 90
// days each, the sample's six-column settings.
void makeUniverse(int symbols) {
    fs::copy_file(std::string(SOURCE_DIR) + "/example/INDFULL.DAT", "INDFULL.DAT");
    writeFile("SYMDIR.DAT", "1\r\nBIG,BIG.LST,BIG UNIVERSE\r\nEXIT,NONE,EXIT PROGRAM\r\n");
    writeFile("INDSETMN.DAT", "1\r\nINDFULL.DAT,1,SIX COLUMNS\r\n");
    std::string list;
    for (int s = 0; s < symbols; ++s) {
        std::string symb(1, 'S');
        symb += std::to_string(s);
        list += symb + ",SYMBOL " + std::to_string(s) + ",CAT\r\n";
        std::string prices;
        for (int day = 0; day < 90; ++day) {
            double close = 20 + s % 17 + (day * (s % 5 + 1)) % 13 * 0.25;
            std::string c = std::to_string(close);
            std::string date =
                std::to_string(day / 28 + 1) + "/" + std::to_string(day % 28 + 1) + "/2025";
            prices += date + "," + c + "," + std::to_string(close + 0.5) + "," +
                      std::to_string(close - 0.5) + "," + c + "," + std::to_string(1000 + day) +
                      "\r\n";
        }
        writeFile("BIG/" + symb + ".CSV", prices);
    }
    writeFile("BIG.LST", list);
    fs::create_directory("OUT");
}

void putEarlierPair(const std::string& report = "R.TXT", const std::string& csv = "R.csv") {
    writeFile("OUT/" + report, kEarlierReport);
    writeFile("OUT/" + csv, kEarlierExport);
}

// The names in OUT that a run leaves only while it writes.
std::vector<std::string> temporaryFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("OUT")) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") names.push_back(name);
    }
    return names;
}

bool anyTemporaryOf(const std::string& target) {
    for (const std::string& name : temporaryFiles())
        if (name.rfind("." + target + ".", 0) == 0) return true;
    return false;
}

// Starts rankora on a run without questions; its output goes to run.log. `limit_bytes`
// is a file-size limit for the child (0: none).
pid_t startRun(const std::vector<std::string>& options, rlim_t limit_bytes = 0) {
    pid_t pid = fork();
    if (pid == 0) {
        for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
            signal(signo, SIG_DFL);
        if (limit_bytes > 0) {
            rlimit limit{limit_bytes, limit_bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The universe and its six columns unless the options name others.
        std::vector<std::string> words = {RANKORA_PATH, "--quiet"};
        auto given = [&](const char* option) {
            return std::find(options.begin(), options.end(), option) != options.end();
        };
        if (!given("--data")) words.insert(words.end(), {"--data", "BIG"});
        if (!given("--settings")) words.insert(words.end(), {"--settings", "INDFULL.DAT"});
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        FILE* log = freopen("run.log", "a", stdout);
        if (log == nullptr) _exit(126);
        dup2(STDOUT_FILENO, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int waitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

int exitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runToEnd(const std::vector<std::string>& options, rlim_t limit_bytes = 0) {
    return exitCode(waitStatus(startRun(options, limit_bytes)));
}

const std::vector<std::string> kPairRun = {"--report", "R.TXT", "--export"};

// Waits until the export's temporary file exists (the report is then complete in its own),
// then sends the signal. False when the run ended before.
bool signalDuringTheExport(pid_t pid, int signo) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (anyTemporaryOf("R.csv")) {
            kill(pid, signo);
            return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Every fault leaves the earlier pair whole and no temporary file; those found on the names
// end the run before a price file is read.
TEST(RunCommit, AFaultLeavesTheEarlierPairAndNoTemporaryFile) {
    const std::string long_name(252, 'N');  // its export name is 256 characters long
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::vector<std::string> options;
        rlim_t limit_bytes;
        int status;
        const char* message;
        bool before_reading;
    };
    const Case cases[] = {
        {"room for the report only", [] { putEarlierPair(); }, kPairRun, 300000, 61,
         "ERROR #61: DISK FULL\nEXPORT FILE OUT/R.csv\n", false},
        {"a directory in the way of the export",
         [] {
             writeFile("OUT/R.TXT", kEarlierReport);
             fs::create_directory("OUT/R.csv");
         },
         kPairRun, 0, 75, "ERROR #75: PATH/FILE ACCESS ERROR\nEXPORT FILE OUT/R.csv\n", true},
        {"a directory in the way of the page",
         [] {
             putEarlierPair();
             fs::create_directory("OUT/R.html");
         },
         {"--report", "R.TXT", "--export", "--html"},
         0,
         75,
         "ERROR #75: PATH/FILE ACCESS ERROR\nPAGE FILE OUT/R.html\n",
         true},
        {"an export name too long",
         [&] { writeFile("OUT/" + long_name, kEarlierReport); },
         {"--report", long_name, "--export"},
         0,
         64,
         "ERROR #64: BAD FILE NAME\nEXPORT FILE OUT/",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeUniverse(150);
        c.prepare();
        std::string report = c.options[1];
        std::string csv = report == "R.TXT" ? "R.csv" : report + ".csv";
        EXPECT_EQ(runToEnd(c.options, c.limit_bytes), c.status);
        std::string log = readFile("run.log");
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(log.find("READING") == std::string::npos, c.before_reading) << log;
        EXPECT_TRUE(readFile("OUT/" + report) == kEarlierReport);
        // Where an earlier export could stand it is still there.
        std::error_code no_file;
        if (fs::is_regular_file("OUT/" + csv, no_file)) {
            EXPECT_TRUE(readFile("OUT/" + csv) == kEarlierExport);
        }
        EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
    }
}

// A catchable ending signal while the export is written ends the run as the signal does,
// removing both temporary files; the earlier pair stays.
TEST(RunCommit, AnEndingSignalBetweenTheWritesLeavesTheEarlierPair) {
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signo);
        TempDir dir;
        makeUniverse(400);
        putEarlierPair();
        pid_t pid = startRun(kPairRun);
        ASSERT_TRUE(signalDuringTheExport(pid, signo)) << "the run ended before the export";
        int status = waitStatus(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << status;
        EXPECT_TRUE(readFile("OUT/R.TXT") == kEarlierReport);
        EXPECT_TRUE(readFile("OUT/R.csv") == kEarlierExport);
        EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
    }
}

// On a terminal the terminal's own handler ends the run: it removes the temporary files and
// puts the terminal back as it found it.
TEST(RunCommit, AnEndingSignalOnATerminalRemovesTheTemporaryFilesToo) {
    TempDir dir;
    makeUniverse(400);
    putEarlierPair();
    Child child;
    termios before{};
    Launch launch;
    launch.arguments = {"--no-pace", "--data",   "BIG",   "--settings", "INDFULL.DAT",
                        "--quiet",   "--report", "R.TXT", "--export"};
    startInTerminal(child, RANKORA_PATH, nullptr, before, Setup::alone, launch);
    bool sent = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!sent && std::chrono::steady_clock::now() < deadline) {
        readMore(child, 0);  // the progress lines must not fill the terminal
        if (anyTemporaryOf("R.csv")) {
            kill(child.pid, SIGTERM);
            sent = true;
        }
    }
    ASSERT_TRUE(sent) << child.output;
    waitForExit(child);
    EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGTERM);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    expectSameSettings(before, after);
    EXPECT_TRUE(readFile("OUT/R.TXT") == kEarlierReport);
    EXPECT_TRUE(readFile("OUT/R.csv") == kEarlierExport);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
}

// A killed run cannot clean up; the next run removes what it left and writes its pair.
TEST(RunCommit, TheNextRunRemovesTheTemporaryFilesOfAKilledRun) {
    TempDir dir;
    makeUniverse(400);
    putEarlierPair();
    pid_t pid = startRun(kPairRun);
    ASSERT_TRUE(signalDuringTheExport(pid, SIGKILL));
    waitStatus(pid);
    EXPECT_TRUE(anyTemporaryOf("R.TXT"));
    EXPECT_TRUE(anyTemporaryOf("R.csv"));
    EXPECT_TRUE(readFile("OUT/R.TXT") == kEarlierReport);
    // A temporary file of a program that still runs (this test) is left alone.
    std::string live = ".R.TXT." + std::to_string(getpid()) + ".0.tmp";
    writeFile("OUT/" + live, "still being written");

    EXPECT_EQ(runToEnd({"--report", "OTHER.TXT"}), 0);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{live});
    EXPECT_TRUE(readFile("OUT/R.TXT") == kEarlierReport);
}

// Two runs into the same OUT at once, with different end dates so that their pairs differ:
// whatever the order, the report and the export in OUT come from the same run.
TEST(RunCommit, TwoRunsAtOnceLeaveAPairOfOneRun) {
    TempDir dir;
    makeUniverse(150);
    const std::vector<std::string> early = {"--report", "R.TXT", "--export", "--end-date",
                                            "3/10/2025"};
    const std::vector<std::string> late = {"--report", "R.TXT", "--export", "--end-date",
                                           "3/20/2025"};
    ASSERT_EQ(runToEnd(early), 0);
    std::string early_report = readFile("OUT/R.TXT"), early_export = readFile("OUT/R.csv");
    ASSERT_EQ(runToEnd(late), 0);
    std::string late_report = readFile("OUT/R.TXT"), late_export = readFile("OUT/R.csv");
    ASSERT_NE(early_export, late_export);
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        pid_t a = startRun(early);
        pid_t b = startRun(late);
        EXPECT_EQ(exitCode(waitStatus(a)), 0);
        EXPECT_EQ(exitCode(waitStatus(b)), 0);
        std::string report = readFile("OUT/R.TXT"), csv = readFile("OUT/R.csv");
        bool early_pair = report == early_report && csv == early_export;
        bool late_pair = report == late_report && csv == late_export;
        EXPECT_TRUE(early_pair || late_pair);
        EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
    }
}

// The peak memory of a finished run with the export, in bytes.
long long peakOfRun(const std::vector<std::string>& options) {
    pid_t pid = startRun(options);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    EXPECT_EQ(exitCode(status), 0) << readFile("run.log");
    return (long long)usage.ru_maxrss * 1024;
}

// The report and the export are written as they are formed: a run holds its tables and one
// symbol's history, not its outputs, though they are many times the size of the tables.
TEST(RunCommit, ARunHoldsItsTablesNotItsOutputs) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory for a while";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory for a while";
#endif
#endif
    TempDir dir;
    makeUniverse(300);
    const int columns = 150;
    std::string records;
    for (int c = 0; c < columns; ++c)
        records +=
            std::to_string(5 + c % 20) + ",1,0.78," + std::to_string(c % 3) + ",3,1,COLUMN\r\n";
    writeFile("WIDE.DAT", settingsFile(1, columns, records));
    writeFile("INDSETMN.DAT", "1\r\nINDFULL.DAT,1,SIX COLUMNS\r\nWIDE.DAT,1,WIDE\r\n");
    writeFile("ONE.LST", "S0,SYMBOL 0,CAT\r\n");
    writeFile("SYMDIR.DAT",
              "1\r\nBIG,BIG.LST,BIG UNIVERSE\r\nONE,ONE.LST,ONE SYMBOL\r\nEXIT,NONE,EXIT\r\n");
    // The program itself, one history and the output pieces: a run of one symbol.
    fs::copy("BIG", "ONE", fs::copy_options::recursive);
    // One job: with more, every thread holds the histories it computes ahead.
    std::vector<std::string> one = {"--report", "ONE.TXT", "--export", "--settings", "WIDE.DAT",
                                    "--data",   "ONE",     "--jobs",   "1"};
    std::vector<std::string> all = {"--report", "ALL.TXT", "--export", "--settings",
                                    "WIDE.DAT", "--jobs",  "1"};
    long long base = peakOfRun(one);
    long long peak = peakOfRun(all);
    long long tables = (long long)runTablesBytes(300, columns);
    long long outputs = (long long)(fs::file_size("OUT/ALL.TXT") + fs::file_size("OUT/ALL.csv"));
    ASSERT_GT(outputs, 4 * tables) << "outputs small enough to fit anyway";
    EXPECT_LT(peak - base, tables * 3 / 2)
        << "peak " << peak << ", base " << base << ", tables " << tables << ", outputs " << outputs;
}

}  // namespace
