#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/fatal_report.h"
#include "platform/console.h"
#include "rankora/run/batch_options.h"
#include "rankora/run/program_flow.h"

namespace {

int usageError(const std::string& message) {
    std::cerr << "rankora: " << message << "\n\n" << runOptionsUsage();
    return 2;
}

// Runs the program on the console; a run with given answers makes one run and ends.
int runOn(platform::Console& console, ProgramMemory& memory, bool single) {
    ConsoleOut out{&console};
    try {
        if (single)
            runSingle(out, memory);
        else
            runProgram(out, memory);
    } catch (const ProgramEnd&) {
        return 0;
    } catch (const FatalError& error) {
        return reportFatal(out, error);
    } catch (const std::bad_alloc&) {
        return reportFatal(out, FatalError{7, "OUT OF MEMORY"});
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    BatchOptions options;
    std::optional<std::vector<std::string>> answers;
    try {
        options = parseRunOptions(arguments);
        if (options.batch) answers = batchAnswers(options);
    } catch (const UsageError& error) {
        return usageError(error.message);
    } catch (const FatalError& error) {
        std::unique_ptr<platform::Console> console = platform::openTerminalConsole();
        ConsoleOut out{console.get()};
        return reportFatal(out, error);
    }
    ProgramMemory memory;
    memory.force_quiet = options.quiet;
    memory.export_csv = options.export_csv;
    std::unique_ptr<platform::Console> console = platform::openTerminalConsole(answers);
    return runOn(*console, memory, options.batch);
}
