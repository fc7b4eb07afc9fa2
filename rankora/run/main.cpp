#include <new>

#include "common/fatal.h"
#include "common/fatal_report.h"
#include "platform/console.h"
#include "rankora/run/program_flow.h"

int main() {
    std::unique_ptr<platform::Console> console = platform::openTerminalConsole();
    ConsoleOut out{console.get()};
    try {
        runProgram(out);
    } catch (const ProgramEnd&) {
        return 0;
    } catch (const FatalError& error) {
        return reportFatal(out, error);
    } catch (const std::bad_alloc&) {
        return reportFatal(out, FatalError{7, "OUT OF MEMORY"});
    }
    return 0;
}
