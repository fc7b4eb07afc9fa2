#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>

#include "platform/console.h"
#include "platform/ending_signals.h"

namespace platform {

namespace {

// What the signal handlers need is kept in plain variables: they are set before any handler
// is installed and read by the handlers without any allocation or lock.
termios g_original{};                          // the keyboard as the program found it
termios g_key_mode{};                          // between questions: single keys, no echo
termios g_line_mode{};                         // while a line is read: line editing and echo
volatile sig_atomic_t g_keyboard_changed = 0;  // the original termios must be put back
volatile sig_atomic_t g_in_line_mode = 0;
volatile sig_atomic_t g_reset_colour = 0;  // standard output is a terminal that shows colours
volatile sig_atomic_t g_colour = -1;       // the colour in effect, -1 before the first change

const char kResetColour[] = "\033[0m";
// Normal is the terminal's default foreground, so light and dark terminals both read well.
const char* const kColourCodes[] = {"\033[39m", "\033[92m", "\033[95m"};

// The handlers cover every signal that ends the program (see ending_signals.h) and the stop
// key. SIGXFSZ and SIGPIPE are not among them: they are ignored, so that a write beyond the
// file-size limit fails with an error the program reports, and a closed standard output
// (`rankora | head -3`) drops what the console writes while the run goes on. SIGKILL and
// SIGSTOP cannot be caught.
constexpr int kSignalSlots = 65;  // signal numbers 1 to 64, the real-time ones included
struct sigaction g_previous[kSignalSlots];
bool g_installed[kSignalSlots] = {};
const int kIgnoredSignals[] = {SIGXFSZ, SIGPIPE};
struct sigaction g_previous_ignored[2] = {};
bool g_ignored[2] = {};
// Standard output was closed by its reader: nothing more is written to it.
volatile sig_atomic_t g_output_closed = 0;

// Writes every byte to standard output, giving up on an error. Safe in a signal handler.
void writeOut(const char* data, size_t size) {
    while (size > 0 && !g_output_closed) {
        ssize_t n = write(STDOUT_FILENO, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EPIPE) {
            g_output_closed = 1;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{STDOUT_FILENO, POLLOUT, 0};
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) return;
        } else {
            return;
        }
    }
}

void writeOut(const char* text) {
    writeOut(text, strlen(text));
}

// A process in the background may still put the terminal back: with SIGTTOU blocked the
// change is allowed instead of stopping the process. Safe in a signal handler.
void applyKeyboard(const termios& mode) {
    sigset_t ttou;
    sigset_t previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    while (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0 && errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Puts the keyboard and the colour back as found. Safe in a signal handler.
void leaveTerminal() {
    if (g_reset_colour) writeOut(kResetColour);
    if (g_keyboard_changed) applyKeyboard(g_original);
}

void onStopSignal(int signo);

void installStopHandler() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl-Z: the shell gets its terminal back as it was; on continuing in the foreground the
// program's mode and colour come back.
void onStopSignal(int signo) {
    int saved_errno = errno;
    leaveTerminal();
    raiseWithDefaultAction(signo);
    // Here the process has been continued (or the stop was discarded).
    installStopHandler();
    pid_t group = tcgetpgrp(STDIN_FILENO);
    if (g_keyboard_changed && group == getpgrp()) {
        applyKeyboard(g_in_line_mode ? g_line_mode : g_key_mode);
    }
    sig_atomic_t colour = g_colour;
    if (g_reset_colour && colour >= 0 && colour < 3) writeOut(kColourCodes[colour]);
    errno = saved_errno;
}

// A signal that ends the program: remove the temporary files of the outputs, restore, then
// end with the signal's default action so the exit status tells the signal.
void onEndSignal(int signo) {
    removeTemporaryFiles();
    leaveTerminal();
    g_reset_colour = 0;
    g_keyboard_changed = 0;
    raiseWithDefaultAction(signo);
}

void installHandler(int signo) {
    if (signo <= 0 || signo >= kSignalSlots || g_installed[signo]) return;
    struct sigaction action {};
    action.sa_handler = signo == SIGTSTP ? onStopSignal : onEndSignal;
    sigemptyset(&action.sa_mask);
    if (sigaction(signo, &action, &g_previous[signo]) != 0) return;
    g_installed[signo] = true;
    // A signal the program was started to ignore stays ignored.
    if (g_previous[signo].sa_handler == SIG_IGN) {
        sigaction(signo, &g_previous[signo], nullptr);
        g_installed[signo] = false;
    }
}

void installSignalHandlers() {
    forEachEndingSignal(installHandler);
    installHandler(SIGTSTP);
}

void removeSignalHandlers() {
    for (int signo = 1; signo < kSignalSlots; ++signo) {
        if (g_installed[signo]) sigaction(signo, &g_previous[signo], nullptr);
        g_installed[signo] = false;
    }
}

// A write beyond the file-size limit then fails with EFBIG, and one to a closed pipe with
// EPIPE, instead of ending the program.
void ignoreWriteSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (size_t i = 0; i < std::size(kIgnoredSignals); ++i) {
        if (g_ignored[i]) continue;
        if (sigaction(kIgnoredSignals[i], &ignore, &g_previous_ignored[i]) == 0)
            g_ignored[i] = true;
    }
}

void restoreWriteSignals() {
    for (size_t i = 0; i < std::size(kIgnoredSignals); ++i) {
        if (g_ignored[i]) sigaction(kIgnoredSignals[i], &g_previous_ignored[i], nullptr);
        g_ignored[i] = false;
    }
}

// The shared state of every open terminal console: they all use the same standard input and
// output, so they share the output not yet written and the input not yet taken.
struct Terminal {
    int users = 0;
    bool input_terminal = false;
    bool output_terminal = false;
    bool colour = false;            // colour codes are written
    bool watched = false;           // both standard input and output are terminals
    bool keyboard_managed = false;  // the console switches the keyboard modes
    bool exit_hook_registered = false;
    std::string output;             // written but not yet sent
    std::string input;              // read from standard input but not yet taken
    bool answers_given = false;     // questions are answered from `given`, not the keyboard
    std::deque<std::string> given;  // the answers not yet taken
};

// Never destroyed, so the exit hook and late destructors always find it.
Terminal* g_terminal = nullptr;

constexpr size_t kOutputBufferLimit = 8192;
constexpr int kDrainLimit = 65536;

void flushOutput(Terminal& t) {
    if (t.output.empty()) return;
    writeOut(t.output.data(), t.output.size());
    t.output.clear();
}

// Colour as console tools conventionally allow it: not with NO_COLOR set to any value, not
// on a dumb terminal.
bool colourWanted() {
    const char* term = std::getenv("TERM");
    return std::getenv("NO_COLOR") == nullptr && !(term != nullptr && strcmp(term, "dumb") == 0);
}

void startTerminal(Terminal& t) {
    t.output_terminal = isatty(STDOUT_FILENO) == 1;
    t.colour = t.output_terminal && colourWanted();
    t.watched = t.output_terminal && isatty(STDIN_FILENO) == 1;
    t.input_terminal = false;
    t.keyboard_managed = false;
    t.input.clear();
    t.output.clear();
    g_colour = -1;
    g_in_line_mode = 0;

    termios found{};
    bool keyboard = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &found) == 0;
    if (keyboard) {
        g_original = found;
        g_key_mode = found;
        g_key_mode.c_lflag &= ~(ICANON | ECHO | ECHONL);
        g_key_mode.c_lflag |= ISIG;
        g_key_mode.c_cc[VMIN] = 0;
        g_key_mode.c_cc[VTIME] = 0;
        g_line_mode = found;
        g_line_mode.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
        // Enter ends a line and "\n" starts a new one whatever mode the terminal was in.
        for (termios* mode : {&g_key_mode, &g_line_mode}) {
            mode->c_iflag |= ICRNL;
            mode->c_iflag &= ~(INLCR | IGNCR);
            mode->c_oflag |= OPOST | ONLCR;
        }
    }
    g_reset_colour = t.colour ? 1 : 0;
    g_output_closed = 0;
    ignoreWriteSignals();
    if (keyboard || t.output_terminal) installSignalHandlers();
    if (keyboard) {
        g_keyboard_changed = 1;
        applyKeyboard(g_key_mode);
        termios now{};
        if (tcgetattr(STDIN_FILENO, &now) == 0 && (now.c_lflag & ICANON) == 0) {
            t.input_terminal = true;
            t.keyboard_managed = true;
        } else {
            // The terminal refused the mode: read it line by line like any other input.
            applyKeyboard(g_original);
            g_keyboard_changed = 0;
        }
    }
}

void finishTerminal(Terminal& t) {
    flushOutput(t);
    leaveTerminal();
    g_reset_colour = 0;
    g_keyboard_changed = 0;
    t.keyboard_managed = false;
    removeSignalHandlers();
    restoreWriteSignals();
    t.users = 0;
}

// std::exit ends the program without destroying main's console.
void finishAtExit() {
    if (g_terminal != nullptr && g_terminal->users > 0) finishTerminal(*g_terminal);
}

void stripCarriageReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// The next line of standard input without its line end; a final line without one counts.
// Empty when the input has ended (or reading failed, which ends it just the same).
// `unterminated` tells a final line that had no line end.
std::optional<std::string> takeLine(Terminal& t, bool& unterminated) {
    unterminated = false;
    for (;;) {
        size_t line_end = t.input.find('\n');
        if (line_end != std::string::npos) {
            std::string line = t.input.substr(0, line_end);
            t.input.erase(0, line_end + 1);
            stripCarriageReturn(line);
            return line;
        }
        char buffer[4096];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            t.input.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        if (t.input.empty()) return std::nullopt;
        std::string line;
        line.swap(t.input);
        stripCarriageReturn(line);
        unterminated = true;
        return line;
    }
}

class TerminalConsole : public Console {
  public:
    TerminalConsole() : t_(*g_terminal) {}
    ~TerminalConsole() override {
        if (t_.users > 0 && --t_.users == 0) finishTerminal(t_);
    }

    void clearScreen() override {
        if (t_.output_terminal) write("\033[H\033[2J");
    }

    void write(const std::string& text) override {
        t_.output += text;
        // Lines show as they are written on a terminal, like a line-buffered stream.
        bool line_done = t_.output_terminal && text.find('\n') != std::string::npos;
        if (line_done || t_.output.size() >= kOutputBufferLimit) flushOutput(t_);
    }

    void setColour(Colour colour) override {
        if (!t_.colour) return;
        int index = static_cast<int>(colour);
        if (index < 0 || index > 2) index = 0;
        t_.output += kColourCodes[index];
        g_colour = index;
    }

    void bell() override {
        if (!t_.output_terminal) return;
        t_.output += '\a';
        flushOutput(t_);
    }

    std::optional<std::string> readLine() override {
        if (t_.answers_given) return takeGivenAnswer();
        // Echo is on before the prompt shows, so an answer typed at once is echoed too.
        if (t_.keyboard_managed) {
            g_in_line_mode = 1;
            applyKeyboard(g_line_mode);
        }
        flushOutput(t_);
        bool unterminated = false;
        std::optional<std::string> line = takeLine(t_, unterminated);
        if (t_.keyboard_managed) {
            applyKeyboard(g_key_mode);
            g_in_line_mode = 0;
        }
        // A terminal echoes the answer where the user sees it; anywhere else the console
        // writes it, so the output reads as a user would have seen it.
        bool echoed = t_.input_terminal && t_.output_terminal;
        if (line && !echoed) t_.output += *line;
        // The console is at the start of a line after an answer, and after the input ended.
        if (!line || !echoed || unterminated) t_.output += '\n';
        flushOutput(t_);
        return line;
    }

    int pollKey() override {
        if (!t_.input_terminal) return -1;
        flushOutput(t_);
        if (!t_.input.empty()) {
            int key = static_cast<unsigned char>(t_.input.front());
            t_.input.erase(0, 1);
            return key;
        }
        unsigned char key = 0;
        // VMIN 0 and VTIME 0: the read returns at once when no key waits.
        return read(STDIN_FILENO, &key, 1) == 1 ? key : -1;
    }

    void discardKeys() override {
        if (!t_.input_terminal) return;
        flushOutput(t_);
        t_.input.clear();
        sigset_t ttou;
        sigset_t previous;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        sigprocmask(SIG_BLOCK, &ttou, &previous);
        tcflush(STDIN_FILENO, TCIFLUSH);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        // Keys that arrive while flushing go too, but a stream that never stops cannot
        // hold the program.
        unsigned char key = 0;
        for (int i = 0; i < kDrainLimit && read(STDIN_FILENO, &key, 1) == 1; ++i) {
        }
    }

    bool watched() const override { return t_.watched; }

  private:
    std::optional<std::string> takeGivenAnswer() {
        std::optional<std::string> line;
        if (!t_.given.empty()) {
            line = std::move(t_.given.front());
            t_.given.pop_front();
            t_.output += *line;
        }
        t_.output += '\n';
        flushOutput(t_);
        return line;
    }

    Terminal& t_;
};

}  // namespace

std::unique_ptr<Console> openTerminalConsole(std::optional<std::vector<std::string>> answers) {
    if (g_terminal == nullptr) g_terminal = new Terminal;
    Terminal& t = *g_terminal;
    if (t.users == 0) startTerminal(t);
    if (answers) {
        t.answers_given = true;
        t.given.assign(std::make_move_iterator(answers->begin()),
                       std::make_move_iterator(answers->end()));
    }
    ++t.users;
    if (!t.exit_hook_registered) {
        t.exit_hook_registered = true;
        std::atexit(finishAtExit);
    }
    return std::make_unique<TerminalConsole>();
}

}  // namespace platform
