// The built programs meeting hostile working directories: a report name that reaches
// outside OUT, a price file that is a pipe, run tables beyond the machine, a bad date, a
// full disk. Each runs the real program on pipes or on a terminal of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/memory.h"
#include "rankora/tables/run_tables.h"
#include "tests/support/pty_child.h"
#include "tests/support/rankora_texts.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kSymdir = "1\r\nDATA,LIST.TXT,STOCKS\r\nX,X,EXIT\r\n";

std::string prices(int days) {
    std::string text;
    for (int day = 1; day <= days; ++day)
        text += "2/" + std::to_string(day) + "/2009,10,11,9,10.5,1000\r\n";
    return text;
}

// Two symbols of 28 days each, one settings file of one column and an empty OUT.
void makeWorkingDirectory() {
    writeFile("SYMDIR.DAT", kSymdir);
    writeFile("INDSETMN.DAT", "1\r\nIND1.DAT,1,SETTINGS\r\n");
    writeFile("IND1.DAT", settingsFile(1, 1, "10,1,0.78,0,3,1,COLUMN\r\n"));
    writeFile("LIST.TXT", "S1,SYMBOL 1,CAT\r\nS2,SYMBOL 2,CAT\r\n");
    writeFile("DATA/S1.CSV", prices(28));
    writeFile("DATA/S2.CSV", prices(28));
    std::filesystem::create_directory("OUT");
}

// Enter for every question of a run up to the report name.
const std::string kUpToTheName = "\n\n\n\n";

std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

int exitStatus(const Child& child) {
    return WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1;
}

TEST(RankoraProgram, AReportNameOutsideOutIsRefusedAndTheCatalogIsKept) {
    for (const char* name : {"../SYMDIR.DAT", "..\\SYMDIR.DAT", "../../../../../../SYMDIR.DAT"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        makeWorkingDirectory();
        Child child;
        // The refused name, then Enter for the proposed one and the end date; then the exit.
        startOnPipes(child, RANKORA_PATH, nullptr, kUpToTheName + name + "\n\n\n" + "2\n");
        waitForExit(child);
        EXPECT_EQ(exitStatus(child), 0) << child.output;
        EXPECT_NE(
            child.output.find(std::string("? ") + name + "\n " + name +
                              ", * BAD FILE NAME *\nWRITE OUTPUT FILE = [ 01010101.TXT ] ? \n"),
            std::string::npos)
            << child.output;
        EXPECT_NE(child.output.find(" FOR RESULTS, READ 01010101.TXT FILE IN 'OUT' DIRECTORY"),
                  std::string::npos);
        EXPECT_EQ(readFile("SYMDIR.DAT"), kSymdir);
        EXPECT_EQ(namesIn("OUT"), (std::set<std::string>{".rankora.lock", "01010101.TXT"}));
    }
}

TEST(RankoraProgram, APipeAsPriceFileEndsTheRunAtOnceNamingIt) {
    TempDir dir;
    makeWorkingDirectory();
    std::filesystem::remove("DATA/S2.CSV");
    ASSERT_EQ(mkfifo("DATA/S2.CSV", 0666), 0);
    // A writer holds the pipe open and never writes: reading it would wait forever.
    int writer = open("DATA/S2.CSV", O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    Child child;
    startOnPipes(child, RANKORA_PATH, nullptr, kUpToTheName + "\n" + "\n");
    auto started = std::chrono::steady_clock::now();
    waitForExit(child);
    close(writer);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(exitStatus(child), 75);
    EXPECT_NE(child.output.find("READING .\nUNEXPECTED ERROR, ENDING PROGRAM\nERROR # 75 \n"
                                " S2.CSV: PATH/FILE ACCESS ERROR\n"),
              std::string::npos)
        << child.output;
}

// Runs rankora to its end on pipes, returning its peak memory in kilobytes.
long runMeasured(Child& child, const std::string& input) {
    startOnPipes(child, RANKORA_PATH, nullptr, input);
    rusage usage{};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!child.exited) {
        pid_t done = wait4(child.pid, &child.status, WNOHANG, &usage);
        if (done == child.pid) {
            child.exited = true;
        } else if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "rankora did not end";
            return -1;
        } else {
            readMore(child, 20);
        }
    }
    while (readMore(child, 100)) {
    }
    return usage.ru_maxrss;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The size of the run tables counts every symbol's cells: tables beyond the machine, or
// beyond an address-space limit, end with error 7 naming them before the memory is taken.
TEST(RankoraProgram, RunTablesBeyondTheMachineEndWithError7BeforeTheMemoryIsTaken) {
    struct Case {
        int symbols;
        int columns;
        unsigned long long address_limit;  // 0: the machine's own
    };
    const Case cases[] = {
        {32766, 32767, 0},
        {4000, 4000, 1ull << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.symbols) + " x " + std::to_string(c.columns));
        // A machine that could hold the tables has nothing to show here, and the sanitizer's
        // shadow memory does not fit under an address-space limit.
        if (c.address_limit == 0 &&
            platform::memoryCeiling() >= runTablesBytes(int16_t(c.symbols), int16_t(c.columns)))
            continue;
        if (c.address_limit != 0 && kAddressSanitizer) continue;
        TempDir dir;
        makeWorkingDirectory();
        // Columns whose records the file does not even hold.
        std::string settings = settingsFile(1, 1, "10,1,0.78,0,3,1,COLUMN\r\n");
        settings.replace(settings.find("1,COLUMNS"), 9, std::to_string(c.columns) + ",COLUMNS");
        writeFile("IND1.DAT", settings);
        std::string list;
        for (int s = 0; s < c.symbols; ++s)
            list += "S1,SYMBOL,CAT\r\n";
        writeFile("LIST.TXT", list);
        Child child;
        rlimit previous{};
        getrlimit(RLIMIT_AS, &previous);
        rlimit limited = previous;
        if (c.address_limit != 0) limited.rlim_cur = c.address_limit;
        setrlimit(RLIMIT_AS, &limited);
        long peak_kb = runMeasured(child, "\n\n");
        setrlimit(RLIMIT_AS, &previous);
        EXPECT_EQ(exitStatus(child), 7);
        EXPECT_NE(child.output.find("ERROR #7: OUT OF MEMORY\nTHE RUN TABLES OF " +
                                    std::to_string(c.symbols) + " SYMBOLS AND " +
                                    std::to_string(c.columns) + " COLUMNS NEED "),
                  std::string::npos)
            << child.output;
        EXPECT_LT(peak_kb, 512 * 1024) << "the tables were taken";
    }
}

// The line (from 1) of the file text where `what` starts.
int lineOf(const std::string& text, const std::string& what) {
    size_t at = text.find(what);
    return at == std::string::npos
               ? 0
               : 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
}

// Fatal errors name their cause: the file, its line, the column, the symbol; and those that a
// file shows on its face end the run before any price file is read.
TEST(RankoraProgram, AFatalErrorNamesItsCause) {
    std::string zero_dpb = settingsFile(1, 1, "10,0,0.78,0,3,1,COLUMN\r\n");
    std::string long_list;
    for (int s = 0; s < 32767; ++s)
        long_list += "S1,SYMBOL,CAT\r\n";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int status;
        std::string message;
        bool before_reading;  // ends before the price files are read
    };
    const Case cases[] = {
        {"DAYS_PER_BAR 0", [&] { writeFile("IND1.DAT", zero_dpb); }, 11,
         "ERROR #11: DIVISION BY ZERO\nSETTINGS FILE IND1.DAT LINE " +
             std::to_string(lineOf(zero_dpb, "10,0,")) +
             ", COLUMN 1: DAYS_PER_BAR 0 (SYMBOL S1)\nENDING PROGRAM\n",
         false},
        {"symbol list of 32767 lines", [&] { writeFile("LIST.TXT", long_list); }, 6,
         "ERROR #6: OVERFLOW\nSYMBOL LIST LIST.TXT HAS 32767 LINES, MORE THAN THE 32766 IT MAY "
         "HOLD\nENDING PROGRAM\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeWorkingDirectory();
        c.prepare();
        Child child;
        startOnPipes(child, RANKORA_PATH, nullptr, kUpToTheName + "\n\n\n\n");
        waitForExit(child);
        EXPECT_EQ(exitStatus(child), c.status);
        EXPECT_NE(child.output.find(c.message), std::string::npos) << child.output;
        EXPECT_EQ(child.output.find("READING") == std::string::npos, c.before_reading);
    }
}

TEST(RankoraProgram, ABadDateEndsTheRunNamingTheFileAndTheLine) {
    struct Case {
        const char* name;
        std::string s2;
        const char* place;
    };
    const std::string iso = "2025-05-19,10,11,9,10.5,1000\r\n";
    const Case cases[] = {
        // The last line is read by the pre-scan, an earlier one by the symbol loop.
        {"last line", prices(2) + iso, "PRICE FILE S2.CSV LINE 3"},
        {"inner line", prices(3) + iso + prices(3), "PRICE FILE S2.CSV LINE 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeWorkingDirectory();
        writeFile("DATA/S2.CSV", c.s2);
        Child child;
        startOnPipes(child, RANKORA_PATH, nullptr, kUpToTheName + "\n\n\n\n");
        waitForExit(child);
        EXPECT_EQ(exitStatus(child), 6);
        EXPECT_NE(child.output.find(std::string("\nERROR #6: OVERFLOW\n") + c.place +
                                    "\nENDING PROGRAM\n"),
                  std::string::npos)
            << child.output;
    }
}

TEST(RankoraProgram, AValueThatIsNotFiniteEndsTheRunWhenStoredNamingItsSymbol) {
    TempDir dir;
    makeWorkingDirectory();
    // Prices within the single range whose indicators are not.
    std::string huge;
    for (int day = 1; day <= 28; ++day) {
        std::string p = std::to_string(day % 3 + 1) + "E38";
        huge +=
            "2/" + std::to_string(day) + "/2009," + p + "," + p + "," + p + "," + p + ",1000\r\n";
    }
    writeFile("DATA/S2.CSV", huge);
    Child child;
    startOnPipes(child, RANKORA_PATH, nullptr, kUpToTheName + "\n\n\n\n");
    waitForExit(child);
    EXPECT_EQ(exitStatus(child), 6);
    EXPECT_NE(child.output.find("\nERROR #6: OVERFLOW\nSYMBOL S2, COLUMN 1 "), std::string::npos)
        << child.output;
    EXPECT_EQ(child.output.find("REPORT OF SYMBOL"), std::string::npos);
    EXPECT_FALSE(fileExists("OUT/01010101.TXT"));
}

// Starts the program on a terminal of its own with a file-size limit of `bytes`.
void startLimited(Child& child, const char* program, termios& before, rlim_t bytes) {
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    startInTerminal(child, program, nullptr, before, Setup::alone);
    setrlimit(RLIMIT_FSIZE, &previous);
}

TEST(RankoraProgram, AFileSizeLimitOnTheReportIsDiskFullAndTheTerminalIsRestored) {
    TempDir dir;
    makeWorkingDirectory();
    const std::string earlier = "AN EARLIER REPORT OF THE SAME NAME\r\n";
    writeFile("OUT/01010101.TXT", earlier);
    termios before{};
    Child child;
    startLimited(child, RANKORA_PATH, before, 1000);
    ASSERT_GT(child.pid, 0);
    for (const char* prompt :
         {"ENTER CHOICE  [ 1 ] ? ", "TECH ANALYZE:", "ENTER COLUMN  [ 1 ] ? ",
          "ENTER TYPE  [ 1 ] ? ", "WRITE OUTPUT FILE = [ 01010101.TXT ] ? ", "(Y/N)? [ N ] ? "}) {
        ASSERT_TRUE(waitForText(child, prompt)) << prompt << "\n" << child.output;
        if (std::string(prompt) == "TECH ANALYZE:") {
            ASSERT_TRUE(
                waitForText(child, "TECH ANALYZE:\r\n  1 - SETTINGS\r\nENTER CHOICE  [ 1 ] ? "));
        }
        type(child, "\r");
    }
    waitForExit(child);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    EXPECT_EQ(exitStatus(child), 61);
    EXPECT_NE(child.output.find("ERROR #61: DISK FULL\r\nREPORT FILE OUT/01010101.TXT\r\n"),
              std::string::npos)
        << testing::PrintToString(child.output);
    EXPECT_TRUE(endsWith(child.output, "\033[0m")) << testing::PrintToString(child.output);
    expectSameSettings(before, after);
    // The earlier report is untouched and no temporary file stays behind.
    EXPECT_EQ(readFile("OUT/01010101.TXT"), earlier);
    EXPECT_EQ(namesIn("OUT"), std::set<std::string>{"01010101.TXT"});
}

TEST(CorrixProgram, AFileSizeLimitIsDiskFullAndKeepsTheEarlierOutput) {
    TempDir dir;
    writeFile("DIVIDEND.CSV",
              readFile(std::string(SOURCE_DIR) + "/tests/corrix/fixtures/DIVIDEND.CSV"));
    const std::string earlier = "06/01/2009,1,1,1,1,1\r\n";
    writeFile("OUTPUT.CSV", earlier);
    ASSERT_EQ(chmod("OUTPUT.CSV", 0640), 0);
    termios before{};
    Child child;
    startLimited(child, CORRIX_PATH, before, 100);
    ASSERT_GT(child.pid, 0);
    for (const char* answer : {"2", "0.50", "2009", "6", "15", "DIVIDEND.CSV"}) {
        ASSERT_TRUE(waitForText(child, "? ")) << child.output;
        child.output.clear();
        type(child, std::string(answer) + "\r");
    }
    waitForExit(child);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    EXPECT_EQ(exitStatus(child), 61);
    EXPECT_NE(child.output.find("ERROR #61: DISK FULL\r\nWRITING OUTPUT.CSV\r\n"
                                "ENDING PROGRAM, OUTPUT.CSV NOT WRITTEN\r\n"),
              std::string::npos)
        << testing::PrintToString(child.output);
    EXPECT_EQ(child.output.find("FINISHED"), std::string::npos);
    expectSameSettings(before, after);
    EXPECT_EQ(readFile("OUTPUT.CSV"), earlier);
    EXPECT_EQ(namesIn("."), (std::set<std::string>{"DIVIDEND.CSV", "OUTPUT.CSV"}));
}

TEST(CorrixProgram, RunningOutOfMemoryEndsWithItsFailureMessage) {
    // The sanitizer's shadow memory does not fit under an address-space limit.
    if (kAddressSanitizer) GTEST_SKIP() << "needs an address-space limit";
    TempDir dir;
    // About a million rows: the text, its lines and the rows take far more than 128 MB.
    std::string rows;
    for (int i = 0; i < 1000000; ++i)
        rows += "06/10/2009,1,2,3,4,5\r\n";
    writeFile("BIG.CSV", rows);
    writeFile("OUTPUT.CSV", "06/01/2009,1,1,1,1,1\r\n");
    rlimit previous{};
    getrlimit(RLIMIT_AS, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 128u << 20;
    Child child;
    setrlimit(RLIMIT_AS, &limited);
    startOnPipes(child, CORRIX_PATH, nullptr, "2\n0.5\n2009\n6\n15\nBIG.CSV\n");
    setrlimit(RLIMIT_AS, &previous);
    waitForExit(child);
    EXPECT_EQ(exitStatus(child), 7);
    EXPECT_NE(child.output.find("\nERROR #7: OUT OF MEMORY\nTHE PRICE FILE DOES NOT FIT IN MEMORY\n"
                                "ENDING PROGRAM, OUTPUT.CSV NOT WRITTEN\n"),
              std::string::npos)
        << child.output;
    EXPECT_EQ(readFile("OUTPUT.CSV"), "06/01/2009,1,1,1,1,1\r\n");
}

TEST(CorrixProgram, AReplacedOutputKeepsItsModeAndRefusedAnswersAreAskedAgain) {
    TempDir dir;
    writeFile("DIVIDEND.CSV",
              readFile(std::string(SOURCE_DIR) + "/tests/corrix/fixtures/DIVIDEND.CSV"));
    writeFile("OUTPUT.CSV", "06/01/2009,1,1,1,1,1\r\n");
    ASSERT_EQ(chmod("OUTPUT.CSV", 0640), 0);
    Child child;
    // "abc" and "0,50" are refused, "$0.50" is taken.
    startOnPipes(child, CORRIX_PATH, nullptr, "abc\n2\n0,50\n$0.50\n2009\n6\n15\nDIVIDEND.CSV\n");
    waitForExit(child);
    EXPECT_EQ(exitStatus(child), 0) << child.output;
    EXPECT_NE(child.output.find("\"abc\" IS NOT A NUMBER"), std::string::npos);
    EXPECT_NE(child.output.find("\"0,50\" IS NOT A NUMBER"), std::string::npos);
    EXPECT_NE(child.output.find("\nFINISHED\n"), std::string::npos);
    EXPECT_EQ(readFile("OUTPUT.CSV"),
              readFile(std::string(SOURCE_DIR) + "/tests/corrix/fixtures/dividend.expected"));
    struct stat info {};
    ASSERT_EQ(stat("OUTPUT.CSV", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
