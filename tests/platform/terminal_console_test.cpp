// The terminal console as a user meets it: the driver program runs in a pseudo-terminal of
// its own (or on pipes) and the test types at it and reads what it shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

// A running driver: where it writes, where the test types, and what it wrote so far.
struct Child {
    pid_t pid = -1;
    int output_fd = -1;
    int input_fd = -1;
    int terminal_fd = -1;  // the test's own hold on the terminal (pty runs)
    int master_fd = -1;
    std::string output;
    int status = 0;
    bool exited = false;
};

void closeOnExec(int fd) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Gives the driver a clean start whatever the test runner set: default signal actions, no
// blocked signals and no core files.
void prepareDriver() {
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT, SIGTSTP}) {
        signal(signo, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
}

[[noreturn]] void execDriver(const char* mode) {
    prepareDriver();
    execl(CONSOLE_DRIVER_PATH, CONSOLE_DRIVER_PATH, mode, static_cast<char*>(nullptr));
    _exit(127);
}

// Reads what the driver wrote within the time; false when nothing came.
bool readMore(Child& child, int timeout_ms) {
    pollfd ready{child.output_fd, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(child.output_fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    child.output.append(buffer, static_cast<size_t>(n));
    return true;
}

bool waitForText(Child& child, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (child.output.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        readMore(child, 50);
    }
    return true;
}

bool waitForKeyMode(Child& child) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        termios now{};
        if (tcgetattr(child.terminal_fd, &now) == 0 && (now.c_lflag & ICANON) == 0) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(5000);
    }
}

void type(Child& child, const std::string& keys) {
    ASSERT_EQ(write(child.input_fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// Waits for the driver to end (killing it after a while) and collects the rest of its output.
void waitForExit(Child& child) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!child.exited) {
        pid_t done = waitpid(child.pid, &child.status, WNOHANG);
        if (done == child.pid) {
            child.exited = true;
        } else if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &child.status, 0);
            ADD_FAILURE() << "the driver did not end; output so far: " << child.output;
            break;
        } else {
            readMore(child, 20);
        }
    }
    while (readMore(child, 100)) {
    }
}

void closeAll(Child& child) {
    int fds[] = {child.output_fd, child.input_fd, child.terminal_fd, child.master_fd};
    for (int i = 0; i < 4; ++i) {
        bool seen = false;
        for (int j = 0; j < i; ++j)
            seen = seen || fds[j] == fds[i];
        if (fds[i] >= 0 && !seen) close(fds[i]);
    }
}

// Starts the driver on a new pseudo-terminal as its controlling terminal. The terminal gets
// a few settings a fresh one does not have, so that putting back "some" settings is not
// enough to look restored; `before` receives them. With output_to_pipe standard output is a
// pipe instead and the terminal is standard input (and error) only.
Child startInTerminal(const char* mode, termios& before, bool output_to_pipe = false) {
    Child child;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << strerror(errno);
        return child;
    }
    closeOnExec(master);
    std::string name = ptsname(master);
    int terminal = open(name.c_str(), O_RDWR | O_NOCTTY);
    closeOnExec(terminal);
    termios settings{};
    tcgetattr(terminal, &settings);
    settings.c_cc[VMIN] = 3;
    settings.c_cc[VTIME] = 2;
    settings.c_lflag &= ~ECHOCTL;
    tcsetattr(terminal, TCSANOW, &settings);
    tcgetattr(terminal, &before);

    int out_pipe[2] = {-1, -1};
    if (output_to_pipe) {
        if (pipe(out_pipe) != 0) ADD_FAILURE() << "no pipe";
        closeOnExec(out_pipe[0]);
        closeOnExec(out_pipe[1]);
    }
    child.pid = fork();
    if (child.pid == 0) {
        setsid();
        int tty = open(name.c_str(), O_RDWR);  // becomes the controlling terminal
        if (tty < 0) _exit(126);
        dup2(tty, 0);
        dup2(output_to_pipe ? out_pipe[1] : tty, 1);
        dup2(tty, 2);
        if (tty > 2) close(tty);
        execDriver(mode);
    }
    child.master_fd = master;
    child.terminal_fd = terminal;
    child.input_fd = master;
    if (output_to_pipe) {
        close(out_pipe[1]);
        child.output_fd = out_pipe[0];
    } else {
        child.output_fd = master;
    }
    return child;
}

// Starts the driver with standard input from a pipe holding `input` and standard output
// (and error) to a pipe, without any terminal.
Child startOnPipes(const char* mode, const std::string& input) {
    Child child;
    int in_pipe[2];
    int out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) {
        ADD_FAILURE() << "no pipe";
        return child;
    }
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]})
        closeOnExec(fd);
    child.pid = fork();
    if (child.pid == 0) {
        setsid();
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(out_pipe[1], 2);
        execDriver(mode);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    if (!input.empty()) {
        EXPECT_EQ(write(in_pipe[1], input.data(), input.size()),
                  static_cast<ssize_t>(input.size()));
    }
    close(in_pipe[1]);
    child.output_fd = out_pipe[0];
    return child;
}

void expectSameSettings(const termios& before, const termios& after) {
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    for (int i = 0; i < NCCS; ++i)
        EXPECT_EQ(after.c_cc[i], before.c_cc[i]) << "c_cc " << i;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(TerminalConsoleOnPipes, AnswersAreReadByLineAndEchoedWithoutEscapes) {
    struct Case {
        const char* mode;
        std::string input;
        std::string output;
        int exit_status;
    };
    const std::string start = "TYPE AHEAD NOW\n";
    const Case cases[] = {
        {"return", "first\nsecond\n",
         start + "ANSWER? first\nREAD [first]\nAGAIN? second\nREAD [second]\nDONE\nBYE", 0},
        {"return", "first\r\nlast",
         start + "ANSWER? first\nREAD [first]\nAGAIN? last\nREAD [last]\nDONE\nBYE", 0},
        {"return", "\n\r\nunused\n", start + "ANSWER? \nREAD []\nAGAIN? \nREAD []\nDONE\nBYE", 0},
        {"return", "", start + "ANSWER? \nINPUT ENDED\n", 3},
        {"return", "only\n", start + "ANSWER? only\nREAD [only]\nAGAIN? \nINPUT ENDED\n", 3},
        {"keys", "ab\n", "PRESS KEYS NOW\nKEYS []\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        Child child = startOnPipes(c.mode, c.input);
        ASSERT_GT(child.pid, 0);
        waitForExit(child);
        closeAll(child);
        EXPECT_EQ(child.output, c.output);
        ASSERT_TRUE(WIFEXITED(child.status));
        EXPECT_EQ(WEXITSTATUS(child.status), c.exit_status);
    }
}

TEST(TerminalConsoleInTerminal, KeysTypedAheadAreDiscardedAndAnswersEchoed) {
    termios before{};
    Child child = startInTerminal("return", before);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(waitForText(child, "TYPE AHEAD NOW"));
    type(child, "junk\r");
    ASSERT_TRUE(waitForText(child, "ANSWER? "));
    type(child, "hello\r");
    ASSERT_TRUE(waitForText(child, "AGAIN? "));
    type(child, "\r");
    waitForExit(child);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    closeAll(child);

    EXPECT_EQ(child.output,
              "\033[92mTYPE AHEAD NOW\r\n\033[37mANSWER? hello\r\nREAD [hello]\r\n"
              "AGAIN? \r\nREAD []\r\n\033[95mDONE\r\nBYE\033[0m");
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 0);
    expectSameSettings(before, after);
}

TEST(TerminalConsoleInTerminal, SingleKeysArriveWithoutEnterAndWithoutEcho) {
    termios before{};
    Child child = startInTerminal("keys", before);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(waitForText(child, "PRESS KEYS NOW"));
    type(child, "ab");
    waitForExit(child);
    closeAll(child);
    EXPECT_EQ(child.output, "\033[92mPRESS KEYS NOW\r\nKEYS [ab]\r\n\033[0m");
}

TEST(TerminalConsoleInTerminal, TerminalIsRestoredHoweverTheProgramEnds) {
    struct Case {
        const char* mode;
        int signal_sent;         // sent once the driver waits; 0 for none
        const char* keys_typed;  // typed once the driver waits
        int end_signal;          // the signal that ended the driver, 0 for a normal exit
        const char* tail;
    };
    const Case cases[] = {
        {"exit", 0, "", 0, "DONE\r\nBYE\033[0m"},
        {"abort", 0, "", SIGABRT, "DONE\r\n\033[0m"},
        {"wait", SIGTERM, "", SIGTERM, "WAITING\r\n\033[0m"},
        {"wait", SIGHUP, "", SIGHUP, "WAITING\r\n\033[0m"},
        {"wait", SIGQUIT, "", SIGQUIT, "WAITING\r\n\033[0m"},
        {"wait", 0, "\x03", SIGINT, "WAITING\r\n\033[0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.end_signal));
        termios before{};
        Child child = startInTerminal(c.mode, before);
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(waitForText(child, "ANSWER? "));
        type(child, "a\r");
        ASSERT_TRUE(waitForText(child, "AGAIN? "));
        type(child, "b\r");
        if (std::string(c.mode) == "wait") {
            ASSERT_TRUE(waitForText(child, "WAITING"));
            // While it works the keyboard gives single keys without echo.
            termios working{};
            tcgetattr(child.terminal_fd, &working);
            EXPECT_EQ(working.c_lflag & (ICANON | ECHO), 0u);
            EXPECT_NE(working.c_lflag & ISIG, 0u);
            EXPECT_EQ(working.c_cc[VMIN], 0);
            EXPECT_EQ(working.c_cc[VTIME], 0);
            if (c.signal_sent != 0) kill(child.pid, c.signal_sent);
            type(child, c.keys_typed);
        }
        waitForExit(child);
        termios after{};
        tcgetattr(child.terminal_fd, &after);
        closeAll(child);

        EXPECT_TRUE(endsWith(child.output, c.tail)) << testing::PrintToString(child.output);
        if (c.end_signal == 0) {
            ASSERT_TRUE(WIFEXITED(child.status));
            EXPECT_EQ(WEXITSTATUS(child.status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(child.status));
            EXPECT_EQ(WTERMSIG(child.status), c.end_signal);
        }
        expectSameSettings(before, after);
    }
}

TEST(TerminalConsoleInTerminal, OutputToAPipeHasNoEscapesButShowsTheAnswers) {
    termios before{};
    Child child = startInTerminal("return", before, true);
    ASSERT_GT(child.pid, 0);
    // Output to a pipe is not sent line by line, so the sign that the driver works is the
    // keyboard leaving line mode.
    ASSERT_TRUE(waitForKeyMode(child));
    type(child, "junk\r");
    ASSERT_TRUE(waitForText(child, "ANSWER? "));
    type(child, "hello\r");
    ASSERT_TRUE(waitForText(child, "AGAIN? "));
    type(child, "\r");
    waitForExit(child);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    // The terminal itself shows the echo of what was typed.
    std::string echo(256, '\0');
    pollfd ready{child.master_fd, POLLIN, 0};
    ssize_t n = poll(&ready, 1, 1000) > 0 ? read(child.master_fd, echo.data(), echo.size()) : 0;
    echo.resize(n > 0 ? static_cast<size_t>(n) : 0);
    closeAll(child);

    EXPECT_EQ(child.output,
              "TYPE AHEAD NOW\nANSWER? hello\nREAD [hello]\nAGAIN? \nREAD []\nDONE\nBYE");
    EXPECT_EQ(echo, "hello\r\n\r\n");
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 0);
    expectSameSettings(before, after);
}

}  // namespace
