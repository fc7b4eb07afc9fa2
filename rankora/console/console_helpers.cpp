/*
 * Asks questions at the console and slows a run's progress lines to a readable rate. The pace mark
 * and the two flags are shared by the whole program, not held per console. A run begins with
 * startPacedRun, which clears the skip; pace and takeTypedKeys then drain the keyboard through
 * runKey, whose ProgramEnd exception passes out through them to their callers.
 */
#include "rankora/console/console_helpers.h"

#include "common/arith.h"
#include "common/console_input.h"
#include "common/fatal.h"
#include "common/number_text.h"
#include "common/numeric_value.h"
#include "platform/clock.h"

namespace {

// The clock reading taken when the previous pace ended; midnight when the program starts.
float pace_mark = 0;
bool pacing = true;
bool pauses_skipped = false;  // a key skipped the pauses of the current run

constexpr double kPaceInterval = 0.0707;
// The keyboard is looked at no more often than this while files load.
constexpr double kKeyPollInterval = 0.004;

// A float steps by 1/128 second from 65536 seconds on, so late in the day pauses are measured that
// coarsely.
float clockReading() {
    return float(platform::secondsSinceMidnight());
}

std::string trimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

void askNumber(ConsoleOut& out, int16_t& value) {
    out.console->discardKeys();
    writeText(out, " [");
    writeNumber(out, value);
    writeText(out, "] ");
    writeText(out, "? ");
    std::string line = readAnswer(out);
    if (line.empty()) return;
    value = toInt16(numericValue(line));
}

void askText(ConsoleOut& out, std::string& value) {
    out.console->discardKeys();
    writeText(out, " [ ");
    writeText(out, value);
    writeText(out, " ] ");
    writeText(out, "? ");
    std::string line = readAnswer(out);
    if (line.empty()) return;
    // A non-empty answer of blanks only trims to nothing, so it clears the value.
    value = trimBlanks(line);
}

void pace(ConsoleOut& out) {
    if (!pacing || pauses_skipped || !out.console->watched()) return;
    for (;;) {
        for (int key = out.console->pollKey(); key != -1; key = out.console->pollKey())
            runKey(key);
        if (pauses_skipped) return;
        float reading = clockReading();
        // Without this test a mark of 86399.9 and a reading of 0.1 would differ by about -86399.8,
        // and the loop would wait nearly a day.
        if (reading < pace_mark) {  // the clock passed midnight
            pace_mark = clockReading();
            return;
        }
        if (double(reading) - double(pace_mark) >= kPaceInterval) break;
        platform::waitBriefly();
    }
    // Marked after the wait, so work done before the next call counts towards its interval.
    pace_mark = clockReading();
}

bool paceWaits(const ConsoleOut& out) {
    // Stays true after a key has skipped the pauses, when pace itself returns at once.
    return pacing && out.console->watched();
}

void takeTypedKeys(ConsoleOut& out, double& next_poll) {
    double now = platform::monotonicSeconds();
    if (now < next_poll) return;
    next_poll = now + kKeyPollInterval;
    for (int key = out.console->pollKey(); key != -1; key = out.console->pollKey())
        runKey(key);
}

void setPacing(bool on) {
    pacing = on;
}

void startPacedRun(ConsoleOut& out) {
    // Cleared before the early return, so a skip never outlives its run.
    pauses_skipped = false;
    if (!pacing || !out.console->watched()) return;
    writeText(out, " PRESS ANY KEY TO SKIP THE PAUSES, Q TO QUIT");
    lineEnd(out);
}

void runKey(int key) {
    if (key == 'Q' || key == 'q') throw ProgramEnd{};
    pauses_skipped = true;
}

void resetPace() {
    pace_mark = 0;
}

void pressEnter(ConsoleOut& out) {
    out.console->discardKeys();
    writeText(out, "PRESS ENTER TO CONTINUE");
    writeText(out, "? ");
    readAnswer(out);
}

bool isBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

std::string intText(int16_t value) {
    return trimmedNumberText(value);
}
