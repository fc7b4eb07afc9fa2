// The command line of the built programs: --help, --version and refused arguments, and the
// exit statuses that both dialogue programs share.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/rankora_texts.h"
#include "tests/support/temp_dir.h"

namespace {

// How a run ended. When `in_time` is false the program was killed at the deadline, and the status
// stays -1 and both texts stay empty.
struct Ended {
    bool in_time = false;
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the current directory with standard input a pipe that holds
// `answers` and then stays open unless `close_input` (as `sleep 30 | program` does), and
// its two output streams into files.
Ended runProgram(const char* program, const std::vector<std::string>& arguments,
                 const std::string& answers = {}, bool close_input = false) {
    // input[0] is the end the program reads and input[1] the end the test writes.
    int input[2];
    if (pipe(input) != 0) ADD_FAILURE() << "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        close(input[0]);
        // The child must drop its own copy of the writing end, or it would never see the end of
        // its input, even after the test closes its end.
        close(input[1]);
        // The names are relative, so the streams land in the directory the test runs in.
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<const char*> argv{program};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(program, const_cast<char* const*>(argv.data()));
        // Reached only when execv fails. _exit leaves without running the exit handlers or
        // flushing the buffers copied from the test process; 127 is the shell's status for a
        // command not found.
        _exit(127);
    }
    close(input[0]);
    // A program may end before it reads its answers. With the signal ignored, the write then fails
    // and is reported by the check below instead of killing the test process. Set after the fork,
    // it does not reach the child of this first run; an ignored signal is inherited by later ones.
    signal(SIGPIPE, SIG_IGN);
    if (!answers.empty()) {
        EXPECT_EQ(write(input[1], answers.data(), answers.size()), ssize_t(answers.size()));
    }
    // Closing gives the program an end of input after the last answer; otherwise it would wait for
    // more.
    if (close_input) close(input[1]);
    Ended ended;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int raw = 0;
    // With WNOHANG the call returns 0 while the program still runs, so the loop can watch the
    // deadline, ten seconds from the start.
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be waited for, or it would remain as a zombie.
            waitpid(pid, &raw, 0);
            if (!close_input) close(input[1]);
            return ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!close_input) close(input[1]);
    ended.in_time = true;
    // A death by signal becomes 128 plus its number, as shells report it: signal 11 gives 139.
    ended.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    ended.out = readFile("stdout.txt");
    ended.err = readFile("stderr.txt");
    // Removed so that directoryIsEmpty sees only what the program itself wrote.
    std::filesystem::remove("stdout.txt");
    std::filesystem::remove("stderr.txt");
    return ended;
}

bool directoryIsEmpty() {
    return std::filesystem::is_empty(std::filesystem::current_path());
}

bool startsWith(const std::string& text, const std::string& head) {
    // compare stops at the end of a shorter text, which then counts as different; no length check
    // is needed.
    return text.compare(0, head.size(), head) == 0;
}

struct Program {
    const char* name;
    const char* path;
};

// The order matters: the tests below pick programs by index, 0 for rankora, 1 for corrix and 2 for
// make_example.
const Program kPrograms[] = {
    {"rankora", RANKORA_PATH}, {"corrix", CORRIX_PATH}, {"make_example", MAKE_EXAMPLE_PATH}};

// Help and version answer on standard output without waiting for input that never comes,
// touch nothing in the current directory and end with 0.
TEST(CommandLine, HelpAndVersionAnswerAndEndAtOnce) {
    for (const Program& program : kPrograms) {
        for (const char* option : {"--help", "-h", "--version"}) {
            SCOPED_TRACE(std::string(program.name) + " " + option);
            TempDir dir;
            Ended ended = runProgram(program.path, {option});
            // The input pipe is empty but open, so a program that reads it hangs until the
            // deadline and fails here.
            ASSERT_TRUE(ended.in_time) << "it waited for its input";
            EXPECT_EQ(ended.status, 0);
            EXPECT_EQ(ended.err, "");
            // No escape character, so the text holds no terminal control sequences.
            EXPECT_EQ(ended.out.find('\033'), std::string::npos) << ended.out;
            if (std::string(option) != "--version") {
                EXPECT_TRUE(startsWith(ended.out, std::string("Usage: ") + program.name))
                    << ended.out;
                EXPECT_NE(ended.out.find("Exit status:"), std::string::npos) << ended.out;
                // Compares the pointers, not the texts; this works because `program` refers to the
                // array's own element. Only rankora lists the sort types.
                if (program.path == kPrograms[0].path) {
                    for (const char* type :
                         {"\n  1 - ROC, WEIGHTED", "\n 14 - RSI(", "\n 15 - MFI\n"})
                        EXPECT_NE(ended.out.find(type), std::string::npos) << type;
                }
            } else {
                EXPECT_EQ(ended.out, std::string(program.name) + " " + PROGRAM_VERSION + "\n");
            }
            EXPECT_TRUE(directoryIsEmpty()) << "it wrote into the current directory";
        }
    }
}

// Anything a program does not know goes to standard error as one line that names the
// problem and points to --help, status 2, and the program writes nothing; --help and
// --version do not answer a line that holds something wrong.
TEST(CommandLine, AnUnknownArgumentIsRefusedInOneLine) {
    struct Case {
        Program program;
        std::vector<std::string> arguments;
        const char* complaint;
    };
    // The wrong option is tried both after --version and before --help, so a program has to look
    // at the whole line before it answers.
    const Case cases[] = {
        {kPrograms[0], {"--bogus"}, "unknown option '--bogus'"},
        {kPrograms[0], {"--version", "--bogus"}, "unknown option '--bogus'"},
        {kPrograms[0], {"--bogus", "--help"}, "unknown option '--bogus'"},
        {kPrograms[0], {"-x"}, "unknown option '-x'"},
        {kPrograms[0], {"DATA"}, "unexpected argument 'DATA'"},
        {kPrograms[0], {"--no-pace", "x"}, "unexpected argument 'x'"},
        {kPrograms[0], {"--quiet=1"}, "--quiet takes no value"},
        {kPrograms[0], {"--data"}, "--data needs a value"},
        {kPrograms[0],
         {"--data", "STOCKS"},
         "--settings FILE is needed: a run without "
         "questions names the data directory and the "
         "settings file"},
        {kPrograms[1], {"--no-pace"}, "unknown option '--no-pace'"},
        {kPrograms[1], {"SPLIT.CSV"}, "--split L:R or --dividend AMOUNT is needed"},
        {kPrograms[1], {"A.CSV", "B.CSV"}, "unexpected argument 'B.CSV'"},
        {kPrograms[2], {}, "no output folder given"},
        {kPrograms[2], {"--sample"}, "unknown option '--sample'"},
        {kPrograms[2], {"one", "two"}, "unexpected argument 'two'"},
    };
    for (const Case& c : cases) {
        std::string shown = c.program.name;
        for (const std::string& argument : c.arguments)
            shown += " " + argument;
        SCOPED_TRACE(shown);
        TempDir dir;
        Ended ended = runProgram(c.program.path, c.arguments);
        ASSERT_TRUE(ended.in_time);
        EXPECT_EQ(ended.status, 2);
        EXPECT_EQ(ended.out, "");
        // The whole stream is compared, so a second line would fail. For -x it is: rankora:
        // unknown option '-x'; try 'rankora --help'.
        EXPECT_EQ(ended.err, std::string(c.program.name) + ": " + c.complaint + "; try '" +
                                 c.program.name + " --help'\n");
        EXPECT_TRUE(directoryIsEmpty());
    }
}

TEST(CommandLine, MakeExampleTakesAFolderThatLooksLikeAnOptionAfterTheOptionsEnd) {
    TempDir dir;
    // After "--" the text "--help" is a folder name, so the example is written there and no usage
    // is shown.
    Ended ended = runProgram(MAKE_EXAMPLE_PATH, {"--", "--help"});
    ASSERT_TRUE(ended.in_time);
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_TRUE(fileExists("--help/SYMDIR.DAT"));
}

// The text after "Exit status:" in a program's usage.
std::string exitStatusSection(const char* path) {
    // runProgram puts its stream files into the current directory, so even a help call gets a
    // directory of its own.
    TempDir dir;
    std::string help = runProgram(path, {"--help"}).out;
    size_t start = help.find("Exit status:");
    // A missing section gives an empty text; substr from npos would throw.
    return start == std::string::npos ? std::string() : help.substr(start);
}

TEST(ExitStatus, BothProgramsListTheSameStatuses) {
    std::string rankora = exitStatusSection(RANKORA_PATH);
    // These two checks keep the comparison below from passing on two empty sections.
    EXPECT_NE(rankora.find("\n  62 "), std::string::npos) << rankora;
    EXPECT_NE(rankora.find("\n  2 "), std::string::npos) << rankora;
    EXPECT_EQ(exitStatusSection(CORRIX_PATH), rankora);
}

// The smallest input for a run: one data directory, one settings entry with one column, and one
// symbol with two days of prices. The empty .keep is there only so that OUT exists.
void makeRankoraDirectory() {
    writeFile("SYMDIR.DAT", "1\r\nDATA,LIST.TXT,STOCKS\r\nX,X,EXIT\r\n");
    writeFile("INDSETMN.DAT", "1\r\nIND1.DAT,1,SETTINGS\r\n");
    writeFile("IND1.DAT", settingsFile(1, 1, "10,1,0.78,0,3,1,COLUMN\r\n"));
    writeFile("LIST.TXT", "S1,SYMBOL 1,CAT\r\n");
    writeFile("DATA/S1.CSV", "2/2/2009,10,11,9,10.5,1000\r\n2/3/2009,10,11,9,10.5,1000\r\n");
    writeFile("OUT/.keep", "");
}

void makeCorrixDirectory() {
    writeFile("DATA/S1.CSV", "2/2/2009,10,11,9,10.5,1000\r\n2/3/2009,10,11,9,10.5,1000\r\n");
}

// The same cause ends both programs with the same status, whatever stage it meets.
TEST(ExitStatus, TheSameCauseEndsBothProgramsAlike) {
    struct Case {
        const char* what;
        Program program;
        // A plain function pointer; the lambda without captures converts to it and leaves the
        // directory empty, so the first file needed is missing.
        void (*prepare)();
        std::string answers;
        int status;
    };
    // 62 stands for answers that run out, at once or half way, 53 for a file that is not there,
    // and 6 for overflow: 40000 is above 32767, the largest 16-bit answer.
    const Case cases[] = {
        {"no answers at all", kPrograms[0], makeRankoraDirectory, "", 62},
        {"no answers at all", kPrograms[1], makeCorrixDirectory, "", 62},
        {"answers run out half way", kPrograms[0], makeRankoraDirectory, "1\n1\n", 62},
        {"answers run out half way", kPrograms[1], makeCorrixDirectory, "1\n2\n1\n", 62},
        {"a file that is not there", kPrograms[0], [] {}, "\n", 53},
        {"a file that is not there", kPrograms[1], makeCorrixDirectory,
         "2\n.5\n2009\n6\n15\nDATA\\NOPE.CSV\n", 53},
        {"a number answer beyond 16 bits", kPrograms[0], makeRankoraDirectory, "40000\n", 6},
        {"a number answer beyond 16 bits", kPrograms[1], makeCorrixDirectory, "40000\n", 6},
        {"the run finishes", kPrograms[0], makeRankoraDirectory, "2\n", 0},
        {"the run finishes", kPrograms[1], makeCorrixDirectory, "2\n.5\n2009\n2\n3\nDATA\\S1.CSV\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program.name) + ": " + c.what);
        TempDir dir;
        c.prepare();
        // The input is closed after the answers, so a program that wants more meets the end of
        // input instead of the deadline.
        Ended ended = runProgram(c.program.path, {}, c.answers, true);
        ASSERT_TRUE(ended.in_time);
        EXPECT_EQ(ended.status, c.status) << ended.out << ended.err;
    }
}

}  // namespace
