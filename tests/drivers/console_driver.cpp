// A small program on the terminal console for the tests: it asks two questions after a
// pause in which keys can be typed ahead, and ends the way its argument names:
//   return  - returns from main after writing "BYE" without a line end
//   exit    - the same, but ends with std::exit
//   wait    - writes "WAITING" and sleeps until a signal ends it
//   abort   - ends with std::abort
//   keys    - no questions: after the pause writes the keys that wait, as pollKey gives them
//   effects - no questions: clears the screen, sounds the bell and writes "EFFECTS"
// When the input ends before an answer it writes "INPUT ENDED" and exits with status 3.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/console.h"

namespace {

void typingPause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

bool ask(platform::Console& console, const std::string& question) {
    console.write(question);
    std::optional<std::string> answer = console.readLine();
    if (!answer) {
        console.write("INPUT ENDED\n");
        return false;
    }
    console.write("READ [" + *answer + "]\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "return";
    std::unique_ptr<platform::Console> console = platform::openTerminalConsole();
    console->setColour(platform::Colour::rise);

    if (mode == "effects") {
        console->clearScreen();
        console->bell();
        console->write("EFFECTS\n");
        return 0;
    }

    if (mode == "keys") {
        console->write("PRESS KEYS NOW\n");
        typingPause();
        std::string keys;
        for (int key = console->pollKey(); key >= 0; key = console->pollKey()) {
            keys += static_cast<char>(key);
        }
        console->write("KEYS [" + keys + "]\n");
        return 0;
    }

    console->write("TYPE AHEAD NOW\n");
    typingPause();
    console->discardKeys();
    console->setColour(platform::Colour::normal);
    if (!ask(*console, "ANSWER? ") || !ask(*console, "AGAIN? ")) return 3;
    console->setColour(platform::Colour::fall);
    console->write("DONE\n");

    if (mode == "wait") {
        console->write("WAITING\n");
        std::this_thread::sleep_for(std::chrono::seconds(20));
        return 4;
    }
    if (mode == "abort") std::abort();
    console->write("BYE");
    if (mode == "exit") std::exit(0);
    return 0;
}
