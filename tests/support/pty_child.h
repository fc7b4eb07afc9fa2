// Running a program of this project in a pseudo-terminal of its own (or on pipes), typing at
// it and reading what it shows, as a user at a terminal would.
#pragma once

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
#include <vector>

// A running driver: where it writes, where the test types, and what it wrote so far.
struct Child {
    pid_t pid = -1;
    int output_fd = -1;
    int input_fd = -1;
    int terminal_fd = -1;  // the test's own hold on the terminal (pty runs)
    int master_fd = -1;
    pid_t job_pid = -1;  // the driver when it runs as a job under pid
    std::string output;
    int status = 0;
    bool exited = false;

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // A test that stops half way leaves no driver behind.
    ~Child();
};

inline void closeOnExec(int fd) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Gives the driver a clean start whatever the test runner set: default signal actions, no
// blocked signals and no core files.
inline void prepareDriver() {
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT, SIGTSTP}) {
        signal(signo, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
}

// Puts fd on the standard stream `target` of the child, for the exec to keep.
inline void attach(int fd, int target) {
    if (fd == target) {
        fcntl(target, F_SETFD, 0);
    } else {
        dup2(fd, target);
    }
}

// How the program is started besides its streams: its arguments after `mode`, and the
// environment. Unless told otherwise it runs as at an ordinary colour terminal (TERM=xterm,
// no NO_COLOR), whatever the test runner's environment holds.
struct Launch {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // "NAME=value" sets NAME, "NAME" removes it
};

[[noreturn]] inline void execProgram(const char* program, const char* argument,
                                     const Launch& launch = {}) {
    prepareDriver();
    setenv("TERM", "xterm", 1);
    unsetenv("NO_COLOR");
    for (const std::string& setting : launch.environment) {
        size_t equals = setting.find('=');
        if (equals == std::string::npos) {
            unsetenv(setting.c_str());
        } else {
            setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
        }
    }
    std::vector<const char*> argv{program};
    if (argument != nullptr) argv.push_back(argument);
    for (const std::string& extra : launch.arguments)
        argv.push_back(extra.c_str());
    argv.push_back(nullptr);
    execv(program, const_cast<char* const*>(argv.data()));
    _exit(127);
}

// Reads what the driver wrote within the time; false when nothing came.
inline bool readMore(Child& child, int timeout_ms) {
    pollfd ready{child.output_fd, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(child.output_fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    child.output.append(buffer, static_cast<size_t>(n));
    return true;
}

inline bool waitForText(Child& child, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (child.output.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        readMore(child, 50);
    }
    return true;
}

// Waits until the terminal is in line mode (line_mode) or out of it, doing `nudge` between
// looks.
template <typename Nudge>
inline bool waitForLineMode(Child& child, bool line_mode, Nudge nudge) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        termios now{};
        if (tcgetattr(child.terminal_fd, &now) == 0 && ((now.c_lflag & ICANON) != 0) == line_mode) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        nudge();
        usleep(20000);
    }
}

inline bool waitForKeyMode(Child& child) {
    return waitForLineMode(child, false, [] {});
}

inline void type(Child& child, const std::string& keys) {
    ASSERT_EQ(write(child.input_fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// Waits for the driver to end (killing it after a while) and collects the rest of its output.
inline void waitForExit(Child& child) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!child.exited) {
        pid_t done = waitpid(child.pid, &child.status, WNOHANG);
        if (done == child.pid) {
            child.exited = true;
        } else if (std::chrono::steady_clock::now() > deadline) {
            if (child.job_pid > 0) kill(child.job_pid, SIGKILL);
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &child.status, 0);
            child.exited = true;
            ADD_FAILURE() << "the driver did not end; output so far: " << child.output;
            break;
        } else {
            readMore(child, 20);
        }
    }
    while (readMore(child, 100)) {
    }
}

inline void closeAll(Child& child) {
    for (int* fd : {&child.output_fd, &child.input_fd, &child.terminal_fd, &child.master_fd}) {
        int open_fd = *fd;
        if (open_fd < 0) continue;
        close(open_fd);
        for (int* same :
             {&child.output_fd, &child.input_fd, &child.terminal_fd, &child.master_fd}) {
            if (*same == open_fd) *same = -1;
        }
    }
}

inline Child::~Child() {
    if (pid > 0 && !exited) {
        if (job_pid > 0) kill(job_pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    closeAll(*this);
}

// How the driver meets the terminal.
enum class Setup {
    alone,            // the driver is the session leader with the terminal on all three streams
    output_to_pipe,   // the same, but standard output is a pipe
    as_job,           // the driver is a foreground job of a session leader that waits for it, as
                      // under a shell with job control, so that it can be stopped
    input_from_pipe,  // the driver is the session leader with the terminal on standard output
                      // and error; its standard input is a pipe that the test writes to
};

// Starts the driver on a new pseudo-terminal as its controlling terminal. The terminal gets
// a few settings a fresh one does not have, so that putting back "some" settings is not
// enough to look restored; `before` receives them.
inline void startInTerminal(Child& child, const char* program, const char* mode, termios& before,
                            Setup setup, const Launch& launch = {}) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << strerror(errno);
        return;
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
    if (pipe(out_pipe) != 0) ADD_FAILURE() << "no pipe";
    closeOnExec(out_pipe[0]);
    closeOnExec(out_pipe[1]);
    int in_pipe[2] = {-1, -1};
    if (setup == Setup::input_from_pipe) {
        if (pipe(in_pipe) != 0) ADD_FAILURE() << "no pipe";
        closeOnExec(in_pipe[0]);
        closeOnExec(in_pipe[1]);
    }
    child.pid = fork();
    if (child.pid == 0) {
        setsid();
        int tty = open(name.c_str(), O_RDWR);  // becomes the controlling terminal
        if (tty < 0) _exit(126);
        if (setup == Setup::as_job) {
            pid_t job = fork();
            if (job == 0) {
                setpgid(0, 0);
                signal(SIGTTOU, SIG_IGN);
                tcsetpgrp(tty, getpid());
                signal(SIGTTOU, SIG_DFL);
                attach(tty, 0);
                attach(tty, 1);
                attach(tty, 2);
                execProgram(program, mode, launch);
            }
            setpgid(job, job);
            // The job's process id goes to the test through the pipe.
            if (write(out_pipe[1], &job, sizeof job) != sizeof job) _exit(125);
            int status = 0;
            while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
            }
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        attach(setup == Setup::input_from_pipe ? in_pipe[0] : tty, 0);
        attach(setup == Setup::output_to_pipe ? out_pipe[1] : tty, 1);
        attach(tty, 2);
        if (tty > 2) close(tty);
        execProgram(program, mode, launch);
    }
    close(out_pipe[1]);
    if (in_pipe[0] >= 0) close(in_pipe[0]);
    child.master_fd = master;
    child.terminal_fd = terminal;
    child.input_fd = setup == Setup::input_from_pipe ? in_pipe[1] : master;
    child.output_fd = master;
    if (setup == Setup::output_to_pipe) {
        child.output_fd = out_pipe[0];
    } else if (setup == Setup::as_job) {
        if (read(out_pipe[0], &child.job_pid, sizeof child.job_pid) != sizeof child.job_pid) {
            ADD_FAILURE() << "no job started";
        }
        close(out_pipe[0]);
    } else {
        close(out_pipe[0]);
    }
}

// Starts the driver with standard input from a pipe holding `input` and standard output
// (and error) to a pipe, without any terminal.
inline void startOnPipes(Child& child, const char* program, const char* mode,
                         const std::string& input, const Launch& launch = {}) {
    int in_pipe[2];
    int out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]})
        closeOnExec(fd);
    child.pid = fork();
    if (child.pid == 0) {
        setsid();
        attach(in_pipe[0], 0);
        attach(out_pipe[1], 1);
        attach(out_pipe[1], 2);
        execProgram(program, mode, launch);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    if (!input.empty()) {
        EXPECT_EQ(write(in_pipe[1], input.data(), input.size()),
                  static_cast<ssize_t>(input.size()));
    }
    close(in_pipe[1]);
    child.output_fd = out_pipe[0];
}

inline void expectSameSettings(const termios& before, const termios& after) {
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    for (int i = 0; i < NCCS; ++i)
        EXPECT_EQ(after.c_cc[i], before.c_cc[i]) << "c_cc " << i;
}

inline bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
