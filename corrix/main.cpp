#include <cstdio>
#include <exception>
#include <memory>

#include "corrix/corrix.h"
#include "platform/console.h"

int main() {
    try {
        std::unique_ptr<platform::Console> console = platform::openTerminalConsole();
        ConsoleOut out{console.get()};
        return runCorrixProgram(out);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corrix: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "corrix: unexpected failure\n");
    }
    return 1;
}
