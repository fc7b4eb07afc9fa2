// What rankora shows at a terminal: the colour codes it writes (and when it writes none),
// and when the progress lines are paced.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/pty_child.h"
#include "tests/support/rankora_texts.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kSymbols = 30;
constexpr double kPaceSeconds = 0.0707;

// One data directory of kSymbols symbols whose closes rise and fall, so that the detail
// lines show both the rise and the fall colour; the settings are not quiet.
void makeWorkingDirectory() {
    writeFile("SYMDIR.DAT", "1\r\nDATA,LIST.TXT,STOCKS\r\nX,X,EXIT\r\n");
    writeFile("INDSETMN.DAT", "1\r\nIND1.DAT,1,SETTINGS\r\n");
    writeFile("IND1.DAT", settingsFile(0, 1, "5,1,0.78,0,3,1,COLUMN\r\n"));
    std::string list;
    for (int s = 1; s <= kSymbols; ++s) {
        std::string symb = 'S' + std::to_string(s);
        list += symb + ",SYMBOL " + std::to_string(s) + ",CAT\r\n";
        std::string prices;
        for (int day = 1; day <= 28; ++day) {
            int close = s % 2 == 0 ? 10 + day : 60 - day;
            prices +=
                "2/" + std::to_string(day) + "/2009,10,80,5," + std::to_string(close) + ",1000\r\n";
        }
        writeFile("DATA/" + symb + ".CSV", prices);
    }
    writeFile("LIST.TXT", list);
    writeFile("OUT/.keep", "");
}

// Every question of one run answered with Enter, then the exit entry of the menu.
const char kAnswers[] = "\n\n\n\n\n\n2\n";
const char kReportDone[] = " FOR RESULTS, READ ";

const char kSkipHint[] = " PRESS ANY KEY TO SKIP THE PAUSES, Q TO QUIT";

// Waits until the output holds the text.
bool waitForOutput(Child& child, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (child.output.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        readMore(child, 50);
    }
    return true;
}

// Types the answers as a user does: each once its question shows. A key, when given, is
// typed once the run's first progress line shows; after Q the program has ended.
void answerAtTheTerminal(Child& child, char key) {
    size_t questions = 0;
    for (const char* answer : {"\r", "\r", "\r", "\r", "\r", "\r", "2\r"}) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            size_t shown = 0;
            for (size_t at = child.output.find("] ? "); at != std::string::npos;
                 at = child.output.find("] ? ", at + 1)) {
                ++shown;
            }
            if (shown > questions) break;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << child.output;
            readMore(child, 50);
        }
        ++questions;
        type(child, answer);
        if (questions == 6 && key != 0) {
            ASSERT_TRUE(waitForOutput(child, kSkipHint)) << child.output;
            type(child, std::string(1, key));
            if (key == 'q' || key == 'Q') return;
        }
    }
}

enum class Input { pipe, terminal };

struct Finished {
    double seconds = 0;
    std::string output;
    int status = -1;
};

// A whole run of rankora with its output on a terminal and its answers from a pipe or
// typed at that terminal.
Finished runAtTerminal(Input input, const Launch& launch, char key = 0) {
    Finished run;
    termios before{};
    Child child;
    auto start = std::chrono::steady_clock::now();
    startInTerminal(child, RANKORA_PATH, nullptr, before,
                    input == Input::pipe ? Setup::input_from_pipe : Setup::alone, launch);
    if (child.pid <= 0) return run;
    if (input == Input::pipe) {
        type(child, kAnswers);
        close(child.input_fd);
        child.input_fd = -1;
    } else {
        answerAtTheTerminal(child, key);
    }
    waitForExit(child);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.output = child.output;
    run.status = WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1;
    return run;
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(RankoraLook, NormalIsTheTerminalsOwnForegroundAndColourFollowsTheEnvironment) {
    struct Case {
        std::vector<std::string> environment;
        bool colour;
    };
    const Case cases[] = {
        {{}, true},
        {{"TERM"}, true},
        {{"NO_COLOR=1"}, false},
        {{"NO_COLOR="}, false},
        {{"TERM=dumb"}, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& setting : c.environment)
            shown += setting + " ";
        SCOPED_TRACE(shown);
        TempDir dir;
        makeWorkingDirectory();
        Launch launch;
        launch.environment = c.environment;
        Finished run = runAtTerminal(Input::pipe, launch);
        EXPECT_EQ(run.status, 0);
        ASSERT_TRUE(holds(run.output, kReportDone)) << run.output;
        // The screen is still cleared: only colour follows the environment.
        EXPECT_TRUE(holds(run.output, "\033[H\033[2J"));
        for (const char* code : {"\033[39m", "\033[92m", "\033[95m", "\033[0m"}) {
            EXPECT_EQ(holds(run.output, code), c.colour) << testing::PrintToString(code);
        }
        // No colour forces a foreground of its own on the normal text.
        EXPECT_FALSE(holds(run.output, "\033[37m"));
        EXPECT_FALSE(holds(run.output, "\033[97m"));
    }
}

// The pauses between progress lines are for somebody who types and watches: with both
// standard streams at a terminal, unless --no-pace. Each of the kSymbols progress lines
// is paced, so a paced run lasts at least (kSymbols - 1) pauses.
TEST(RankoraLook, OnlyARunTypedAtATerminalIsPaced) {
    struct Case {
        const char* what;
        Input input;
        std::vector<std::string> arguments;
        char key;  // typed once the first progress line shows
        bool paced;
    };
    const Case cases[] = {
        {"answers piped in, output at a terminal", Input::pipe, {}, 0, false},
        {"typed at the terminal with --no-pace", Input::terminal, {"--no-pace"}, 0, false},
        {"typed at the terminal", Input::terminal, {}, 0, true},
        {"typed at the terminal, a key skips the pauses", Input::terminal, {}, ' ', false},
        {"typed at the terminal, Q ends the program", Input::terminal, {}, 'q', false},
    };
    const double paced_seconds = (kSymbols - 1) * kPaceSeconds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        makeWorkingDirectory();
        Launch launch;
        launch.arguments = c.arguments;
        Finished run = runAtTerminal(c.input, launch, c.key);
        EXPECT_EQ(run.status, 0);
        // The hint shows once in a paced run, and only there.
        bool pauses = c.input == Input::terminal && c.arguments.empty();
        size_t hint = run.output.find(kSkipHint);
        EXPECT_EQ(hint != std::string::npos, pauses) << run.output;
        if (hint != std::string::npos) {
            EXPECT_EQ(run.output.find(kSkipHint, hint + 1), std::string::npos) << run.output;
        }
        if (c.key == 'q') {
            EXPECT_FALSE(holds(run.output, kReportDone)) << run.output;
            EXPECT_LT(run.seconds, paced_seconds / 2);
            continue;
        }
        ASSERT_TRUE(holds(run.output, kReportDone)) << run.output;
        if (c.paced) {
            EXPECT_GE(run.seconds, paced_seconds);
        } else {
            EXPECT_LT(run.seconds, paced_seconds / 2);
        }
    }
}

}  // namespace
