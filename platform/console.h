// The console: the only code that touches the terminal.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Colour roles: normal is the terminal's own foreground (light grey on a dark terminal,
// dark on a light one), rise bright green, fall bright magenta.
enum class Colour { normal, rise, fall };

class Console {
  public:
    virtual ~Console() = default;
    virtual void clearScreen() = 0;
    // Writes text as it stands; "\n" is the console's line end.
    virtual void write(const std::string& text) = 0;
    virtual void setColour(Colour colour) = 0;
    virtual void bell() = 0;
    // Reads one line with echo, without its line end. Empty when the input has ended.
    virtual std::optional<std::string> readLine() = 0;
    // A key that waits in the keyboard buffer, taken out of it; -1 when none waits.
    virtual int pollKey() = 0;
    // Throws away every key that waits in the keyboard buffer.
    virtual void discardKeys() = 0;
    // True when somebody types and watches the lines scroll (standard input and output are
    // both terminals).
    virtual bool watched() const = 0;
};

// The console of the running program on standard input and output. On a terminal it
// switches keyboard echo and line editing off between questions and restores the
// terminal as it found it however the program ends (normal end, fatal error, signals).
// Without a terminal on standard input the answers are read line by line and echoed;
// without one on standard output no escape sequence is written, and no colour either when
// NO_COLOR is set (to any value) or TERM is dumb. A standard output closed by its reader
// (`rankora | head -3`) drops what is written later, and the program goes on.
// With `answers` the questions are answered from that list instead of standard input, each
// answer echoed as given; after the last one the input has ended.
std::unique_ptr<Console> openTerminalConsole(
    std::optional<std::vector<std::string>> answers = std::nullopt);

// A console for tests: answers and keys are given beforehand, output is collected.
class ScriptedConsole : public Console {
  public:
    explicit ScriptedConsole(std::vector<std::string> answers = {});
    void clearScreen() override;
    void write(const std::string& text) override;
    void setColour(Colour colour) override;
    void bell() override;
    std::optional<std::string> readLine() override;
    int pollKey() override;
    void discardKeys() override;
    bool watched() const override { return watched_; }

    // Everything written, with every answer echoed as a terminal shows it.
    std::string output;
    // When set, effects show in the output as <CLS>, <BEL>, <N>, <R> and <F>.
    bool mark_effects = false;
    bool watched_ = false;
    std::deque<std::string> answers;
    // Keys typed ahead; pollKey takes them one by one, discardKeys drops them.
    std::deque<int> keys;
    int discard_calls = 0;
    int poll_calls = 0;
};

}  // namespace platform
