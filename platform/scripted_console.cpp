/*
 * Plays a console without a terminal: line and key reads are served from queues, and everything
 * written gathers in one string, with screen effects as tags only while mark_effects is set.
 */
#include <utility>

#include "platform/console.h"

namespace platform {

ScriptedConsole::ScriptedConsole(std::vector<std::string> given)
    : answers(std::make_move_iterator(given.begin()), std::make_move_iterator(given.end())) {}

void ScriptedConsole::clearScreen() {
    if (mark_effects) output += "<CLS>";
}

void ScriptedConsole::write(const std::string& text) {
    output += text;
}

void ScriptedConsole::setColour(Colour colour) {
    if (!mark_effects) return;
    switch (colour) {
        case Colour::normal:
            output += "<N>";
            break;
        case Colour::rise:
            output += "<R>";
            break;
        case Colour::fall:
            output += "<F>";
            break;
    }
}

void ScriptedConsole::bell() {
    if (mark_effects) output += "<BEL>";
}

// The answer is echoed with a line feed, as typing would show; with none left, output stays
// unchanged.
std::optional<std::string> ScriptedConsole::readLine() {
    if (answers.empty()) return std::nullopt;
    std::string answer = std::move(answers.front());
    answers.pop_front();
    output += answer;
    output += '\n';
    return answer;
}

int ScriptedConsole::pollKey() {
    // Counted before the empty check, so polls that return -1 count too.
    ++poll_calls;
    if (keys.empty()) return -1;
    int key = keys.front();
    keys.pop_front();
    return key;
}

void ScriptedConsole::discardKeys() {
    // Only waiting keys go; answers stay queued.
    keys.clear();
    ++discard_calls;
}

}  // namespace platform
