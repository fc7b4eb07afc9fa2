// The terminal console as a user meets it: the driver program runs in a pseudo-terminal of
// its own (or on pipes) and the test types at it and reads what it shows.
#include <vector>

#include "tests/support/pty_child.h"

namespace {

// Supplies the driver's path to the shared helper of the same name. The settings in before are
// what the tests later hold against the terminal's state once the driver has ended.
void startInTerminal(Child& child, const char* mode, termios& before, Setup setup = Setup::alone) {
    startInTerminal(child, CONSOLE_DRIVER_PATH, mode, before, setup);
}

void startOnPipes(Child& child, const char* mode, const std::string& input) {
    startOnPipes(child, CONSOLE_DRIVER_PATH, mode, input);
}

TEST(TerminalConsoleOnPipes, AnswersAreReadByLineAndEchoedWithoutEscapes) {
    struct Case {
        const char* mode;
        std::string input;
        std::string output;
        int exit_status;
    };
    const std::string start = "TYPE AHEAD NOW\n";
    // A carriage return before the newline is dropped, and a last line without a newline still
    // counts as an answer. Text sent in advance on a pipe is kept, unlike keys typed ahead at a
    // terminal: "first" answers the first prompt. When the input runs out the prompt's line is
    // still closed with a newline and the driver exits with 3. In "keys" mode the piped "ab" is
    // not reported as keys.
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
        Child child;
        startOnPipes(child, c.mode, c.input);
        ASSERT_GT(child.pid, 0);
        waitForExit(child);
        EXPECT_EQ(child.output, c.output);
        // WEXITSTATUS means something only after a normal exit, so this has to hold first.
        ASSERT_TRUE(WIFEXITED(child.status));
        EXPECT_EQ(WEXITSTATUS(child.status), c.exit_status);
    }
}

TEST(TerminalConsoleInTerminal, KeysTypedAheadAreDiscardedAndAnswersEchoed) {
    termios before{};
    Child child;
    startInTerminal(child, "return", before);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(waitForText(child, "TYPE AHEAD NOW"));
    // Typed before the first prompt shows, so it must neither be echoed nor become the first
    // answer.
    type(child, "junk\r");
    ASSERT_TRUE(waitForText(child, "ANSWER? "));
    type(child, "hello\r");
    ASSERT_TRUE(waitForText(child, "AGAIN? "));
    type(child, "\r");
    waitForExit(child);
    termios after{};
    tcgetattr(child.terminal_fd, &after);

    // The terminal turns each newline into "\r\n". The colour changes to 92 for the first line, to
    // the default 39 at the prompts, to 95 after the answers, and is reset by 0 as the very last
    // output.
    EXPECT_EQ(child.output,
              "\033[92mTYPE AHEAD NOW\r\n\033[39mANSWER? hello\r\nREAD [hello]\r\n"
              "AGAIN? \r\nREAD []\r\n\033[95mDONE\r\nBYE\033[0m");
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 0);
    expectSameSettings(before, after);
}

TEST(TerminalConsoleInTerminal, EndOfInputTypedAtAPromptEndsTheAnswers) {
    termios before{};
    Child child;
    startInTerminal(child, "return", before);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(waitForText(child, "ANSWER? "));
    // Ctrl-D after some text hands the text over; a second one ends that line.
    type(child, "abc\x04");
    // Gives the driver time to take "abc" before the second Ctrl-D arrives, so that the two are
    // handled as separate events.
    usleep(100000);
    type(child, "\x04");
    ASSERT_TRUE(waitForText(child, "AGAIN? "));
    type(child, "\x04");  // on an empty line: the input has ended
    waitForExit(child);
    termios after{};
    tcgetattr(child.terminal_fd, &after);

    // The first line is complete although Enter was never typed; the newline after "abc" comes
    // from the program's side. The end of input at the second prompt gives the same message and
    // exit status 3 as on pipes.
    EXPECT_EQ(child.output,
              "\033[92mTYPE AHEAD NOW\r\n\033[39mANSWER? abc\r\nREAD [abc]\r\n"
              "AGAIN? \r\nINPUT ENDED\r\n\033[0m");
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 3);
    expectSameSettings(before, after);
}

TEST(TerminalConsoleInTerminal, SingleKeysArriveWithoutEnterAndWithoutEcho) {
    termios before{};
    Child child;
    startInTerminal(child, "keys", before);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(waitForText(child, "PRESS KEYS NOW"));
    type(child, "ab");
    waitForExit(child);
    // The keys appear only inside the brackets. With echo on, "ab" would also stand in the output
    // by itself.
    EXPECT_EQ(child.output, "\033[92mPRESS KEYS NOW\r\nKEYS [ab]\r\n\033[0m");
}

// Runs the driver once for each way of ending and checks three things: the colour reset comes
// last, the parent sees the true cause of the end, and the terminal settings are those from before
// the start.
TEST(TerminalConsoleInTerminal, TerminalIsRestoredHoweverTheProgramEnds) {
    struct Case {
        const char* mode;
        int signal_sent;         // sent once the driver waits; 0 for none
        const char* keys_typed;  // typed once the driver waits
        int end_signal;          // the signal that ended the driver, 0 for a normal exit
        const char* tail;
    };
    // In the "abort" case no signal is sent from here, the driver raises SIGABRT itself. The
    // "\x03" case types Ctrl-C instead of calling kill, so SIGINT has to come from the terminal.
    // In the "exit" case BYE has no newline, so the reset follows it directly.
    const Case cases[] = {
        {"exit", 0, "", 0, "DONE\r\nBYE\033[0m"},
        {"abort", 0, "", SIGABRT, "DONE\r\n\033[0m"},
        {"wait", SIGTERM, "", SIGTERM, "WAITING\r\n\033[0m"},
        {"wait", SIGHUP, "", SIGHUP, "WAITING\r\n\033[0m"},
        {"wait", SIGQUIT, "", SIGQUIT, "WAITING\r\n\033[0m"},
        {"wait", 0, "\x03", SIGINT, "WAITING\r\n\033[0m"},
        {"wait", SIGALRM, "", SIGALRM, "WAITING\r\n\033[0m"},
        {"wait", SIGUSR1, "", SIGUSR1, "WAITING\r\n\033[0m"},
        {"wait", SIGUSR2, "", SIGUSR2, "WAITING\r\n\033[0m"},
        {"wait", SIGXCPU, "", SIGXCPU, "WAITING\r\n\033[0m"},
        {"wait", SIGVTALRM, "", SIGVTALRM, "WAITING\r\n\033[0m"},
        {"wait", SIGPROF, "", SIGPROF, "WAITING\r\n\033[0m"},
        {"wait", SIGSYS, "", SIGSYS, "WAITING\r\n\033[0m"},
        {"wait", SIGTRAP, "", SIGTRAP, "WAITING\r\n\033[0m"},
        {"wait", SIGSEGV, "", SIGSEGV, "WAITING\r\n\033[0m"},
        {"wait", SIGRTMIN + 1, "", SIGRTMIN + 1, "WAITING\r\n\033[0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.end_signal));
        termios before{};
        Child child;
        startInTerminal(child, c.mode, before);
        ASSERT_GT(child.pid, 0);
        // The driver asks its two questions in all these modes, so both are answered before the
        // ways of ending differ.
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
            // ISIG must stay on while line mode is off, otherwise Ctrl-C would arrive as an
            // ordinary key and the "\x03" case would never end the driver.
            EXPECT_NE(working.c_lflag & ISIG, 0u);
            // With VMIN and VTIME both 0 a read returns at once even when no key is waiting, so
            // polling the keyboard cannot hold up the program.
            EXPECT_EQ(working.c_cc[VMIN], 0);
            EXPECT_EQ(working.c_cc[VTIME], 0);
            if (c.signal_sent != 0) kill(child.pid, c.signal_sent);
            type(child, c.keys_typed);
        }
        waitForExit(child);
        termios after{};
        tcgetattr(child.terminal_fd, &after);

        EXPECT_TRUE(endsWith(child.output, c.tail)) << testing::PrintToString(child.output);
        if (c.end_signal == 0) {
            ASSERT_TRUE(WIFEXITED(child.status));
            EXPECT_EQ(WEXITSTATUS(child.status), 0);
        } else {
            // The driver must die of the signal itself rather than exit with a code, so that
            // whoever started it can tell what ended it.
            ASSERT_TRUE(WIFSIGNALED(child.status));
            EXPECT_EQ(WTERMSIG(child.status), c.end_signal);
        }
        expectSameSettings(before, after);
    }
}

// Ends the driver with a signal once it waits after its two answers; returns its output.
void answerThenSignal(Child& child, termios& before, const std::vector<int>& signals) {
    // A failed ASSERT returns only from this function, which has to be void for that. The caller
    // carries on and so still restores the signal actions it changed.
    startInTerminal(child, "wait", before);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(waitForText(child, "ANSWER? "));
    type(child, "a\r");
    ASSERT_TRUE(waitForText(child, "AGAIN? "));
    type(child, "b\r");
    ASSERT_TRUE(waitForText(child, "WAITING"));
    for (int signo : signals) {
        kill(child.pid, signo);
        // The pause lets one signal take effect before the next is sent. If the first one ended
        // the driver, WTERMSIG would then name it and not the SIGTERM that follows.
        usleep(100000);
    }
    waitForExit(child);
}

TEST(TerminalConsoleInTerminal, TheFileSizeSignalIsIgnoredAndTheProgramGoesOn) {
    // The driver starts with the default action, which would end it.
    struct sigaction default_action {};
    // The action is set in the test process because the driver inherits it. Without this the
    // result would depend on how the test program itself was started.
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    struct sigaction previous {};
    sigaction(SIGXFSZ, &default_action, &previous);
    termios before{};
    Child child;
    answerThenSignal(child, before, {SIGXFSZ, SIGTERM});
    // Put back as soon as the driver has ended, since the action belongs to the whole test process
    // and would carry over into later tests.
    sigaction(SIGXFSZ, &previous, nullptr);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    ASSERT_TRUE(WIFSIGNALED(child.status));
    EXPECT_EQ(WTERMSIG(child.status), SIGTERM) << "SIGXFSZ ended the program";
    EXPECT_TRUE(endsWith(child.output, "WAITING\r\n\033[0m"))
        << testing::PrintToString(child.output);
    expectSameSettings(before, after);
}

TEST(TerminalConsoleInTerminal, ASignalIgnoredAtTheStartStaysIgnored) {
    // Ignored dispositions are inherited through the exec.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous_usr1 {};
    struct sigaction previous_alarm {};
    sigaction(SIGUSR1, &ignore, &previous_usr1);
    sigaction(SIGALRM, &ignore, &previous_alarm);
    termios before{};
    Child child;
    // Had the driver put its own handling in place of the inherited ignore, SIGUSR1 or SIGALRM
    // would end it, as in the cases above. Ending by SIGTERM shows that both passed without
    // effect.
    answerThenSignal(child, before, {SIGUSR1, SIGALRM, SIGTERM});
    sigaction(SIGUSR1, &previous_usr1, nullptr);
    sigaction(SIGALRM, &previous_alarm, nullptr);
    ASSERT_TRUE(WIFSIGNALED(child.status));
    EXPECT_EQ(WTERMSIG(child.status), SIGTERM);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    expectSameSettings(before, after);
}

TEST(TerminalConsoleInTerminal, TheBellAndTheClearScreenReachTheTerminal) {
    termios before{};
    Child child;
    startInTerminal(child, "effects", before);
    ASSERT_GT(child.pid, 0);
    waitForExit(child);
    // After the starting colour come cursor home, clear screen and the bell, in the order of the
    // calls and ahead of the text.
    EXPECT_EQ(child.output, "\033[92m\033[H\033[2J\aEFFECTS\r\n\033[0m");
}

TEST(TerminalConsoleInTerminal, OutputToAPipeHasNoEscapesButShowsTheAnswers) {
    termios before{};
    Child child;
    startInTerminal(child, "return", before, Setup::output_to_pipe);
    ASSERT_GT(child.pid, 0);
    // Output to a pipe is not sent line by line, so the sign that the driver works is the
    // keyboard leaving line mode.
    ASSERT_TRUE(waitForKeyMode(child));
    // Echo is already off at this point, so "junk" must be missing both from the piped output and
    // from what the terminal shows.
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
    // Waits at most a second, so a missing echo leaves an empty string and fails the comparison
    // below instead of blocking the test.
    ssize_t n = poll(&ready, 1, 1000) > 0 ? read(child.master_fd, echo.data(), echo.size()) : 0;
    echo.resize(n > 0 ? static_cast<size_t>(n) : 0);

    EXPECT_EQ(child.output,
              "TYPE AHEAD NOW\nANSWER? hello\nREAD [hello]\nAGAIN? \nREAD []\nDONE\nBYE");
    // Two line ends: one closes "hello", the other is the empty second answer.
    EXPECT_EQ(echo, "hello\r\n\r\n");
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 0);
    expectSameSettings(before, after);
}

TEST(TerminalConsoleInTerminal, StoppingGivesTheTerminalBackAndContinuingTakesItAgain) {
    termios before{};
    Child child;
    startInTerminal(child, "wait", before, Setup::as_job);
    ASSERT_GT(child.job_pid, 0);
    ASSERT_TRUE(waitForText(child, "ANSWER? "));
    type(child, "a\r");
    ASSERT_TRUE(waitForText(child, "AGAIN? "));
    type(child, "b\r");
    ASSERT_TRUE(waitForText(child, "WAITING\r\n"));

    type(child, "\x1a");  // Ctrl-Z
    // The empty action means there is nothing to repeat while waiting; the one Ctrl-Z has to be
    // enough.
    ASSERT_TRUE(waitForLineMode(child, true, [] {}));
    ASSERT_TRUE(waitForText(child, "WAITING\r\n\033[0m"));
    termios stopped{};
    tcgetattr(child.terminal_fd, &stopped);
    expectSameSettings(before, stopped);

    // Continued until it shows: a continue that comes before the stop itself is lost.
    ASSERT_TRUE(waitForLineMode(child, false, [&] { kill(child.job_pid, SIGCONT); }));
    // The reset belongs to the stop and the 95 to the continue: the program sets its last colour
    // again when it takes the terminal back.
    ASSERT_TRUE(waitForText(child, "WAITING\r\n\033[0m\033[95m"));

    kill(child.job_pid, SIGTERM);
    waitForExit(child);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    EXPECT_TRUE(endsWith(child.output, "\033[95m\033[0m")) << testing::PrintToString(child.output);
    ASSERT_TRUE(WIFEXITED(child.status));
    // As a job the driver's end is reported the way a shell does it, as a normal exit with 128
    // plus the signal number: 128 + 15 = 143 for SIGTERM.
    EXPECT_EQ(WEXITSTATUS(child.status), 128 + SIGTERM);
    expectSameSettings(before, after);
}

TEST(TerminalConsoleInTerminal, StoppedAtAPromptItComesBackInLineModeWithEcho) {
    termios before{};
    Child child;
    startInTerminal(child, "return", before, Setup::as_job);
    ASSERT_GT(child.job_pid, 0);
    ASSERT_TRUE(waitForText(child, "ANSWER? "));
    // The prompt text may show before the keyboard is back in line mode, so the mode is awaited
    // too before Ctrl-Z is typed.
    ASSERT_TRUE(waitForLineMode(child, true, [] {}));

    type(child, "\x1a");  // Ctrl-Z while the answer is awaited
    // Stopped: the colour is reset (the terminal may echo the key before it).
    ASSERT_TRUE(waitForText(child, "\033[0m")) << testing::PrintToString(child.output);
    termios stopped{};
    tcgetattr(child.terminal_fd, &stopped);
    expectSameSettings(before, stopped);
    // Continued (as fg does) until the colour of the prompt comes back.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Looks for the stop's reset followed directly by the prompt's colour, which only a continue
    // produces. Each round sends SIGCONT again and reads for a short while; the deadline keeps a
    // driver that never resumes from hanging the test.
    while (child.output.find("\033[0m\033[39m") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        kill(child.job_pid, SIGCONT);
        readMore(child, 50);
    }
    ASSERT_NE(child.output.find("\033[0m\033[39m"), std::string::npos)
        << testing::PrintToString(child.output);
    termios resumed{};
    tcgetattr(child.terminal_fd, &resumed);
    // Continuing must bring back the mode that was in use at the stop. Here that is line mode with
    // echo, whereas the test above stops while single keys are read and returns to those.
    EXPECT_NE(resumed.c_lflag & ICANON, 0u);
    EXPECT_NE(resumed.c_lflag & ECHO, 0u);

    // The answer typed after the continue is echoed and read as a line.
    type(child, "xy\r");
    ASSERT_TRUE(waitForText(child, "xy\r\nREAD [xy]\r\n"));
    ASSERT_TRUE(waitForText(child, "AGAIN? "));
    type(child, "\r");
    waitForExit(child);
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 0);
    termios after{};
    tcgetattr(child.terminal_fd, &after);
    expectSameSettings(before, after);
}

}  // namespace
