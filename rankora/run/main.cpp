/*
 * Settles the command line before any run starts, then turns the way the run ended into the exit
 * status. Requests that need no run return first; next the run options are parsed and, for a batch
 * run, made into answers; last the console is opened with those answers and runOn takes over. Code
 * further down ends the program by throwing, and the handlers here turn those exceptions into
 * return values.
 */
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/fatal.h"
#include "common/fatal_report.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "rankora/console/console_helpers.h"
#include "rankora/run/batch_options.h"
#include "rankora/run/program_flow.h"

namespace {

const std::string kUsage = std::string(R"(Usage: rankora [--no-pace] [--export] [--html] [--jobs N]
       rankora --data NAME --settings FILE [options of a run without questions]
       rankora --help | --version

Ranks a list of symbols by trend and momentum and writes a text report.
It works in the current directory: it reads the catalogs SYMDIR.DAT and
INDSETMN.DAT, the symbol lists and settings files they name and the price
files SYMB.CSV of the chosen data directory, and writes the report into the
directory OUT. Menus and questions ask for every choice.

Scripting: rankora < answers.txt takes the answers line by line from standard
input; an empty line keeps the value in brackets. The progress lines are paced
only when standard input and output are both terminals.

Options:
  --no-pace   no pause between progress lines (at a terminal any key but Q
              pressed during a run skips the pauses for the rest of that run)
  --export    every run also writes OUT/<report name>.csv with every value
  --html      every run also writes OUT/<report name>.html, a page to sort,
              filter and chart the ranking in a browser
  --jobs N    N threads read the price files and compute the symbols (default:
              one per core); the results are the same for every N
  -h, --help  show this text and end
  --version   show the name and version and end

)") + runOptionsUsage() + R"(
Colours are off when NO_COLOR is set or TERM is dumb.

)" + std::string(kExitStatusUsage);

// Runs the program on the console; a run with given answers makes one run and ends.
int runOn(platform::Console& console, ProgramMemory& memory, bool single) {
    ConsoleOut out{&console};
    try {
        if (single)
            runSingle(out, memory);
        else
            runProgram(out, memory);
    } catch (const ProgramEnd&) {
        // ProgramEnd is the normal way out from deep inside the menus, such as the last entry of
        // the data directory menu, so it counts as finished.
        return kExitFinished;
    } catch (const FatalError& error) {
        return reportFatal(out, error);
    } catch (const std::bad_alloc&) {
        // Given an error number of its own, so running out of memory is reported the same way as
        // any other fatal error.
        return reportFatal(out, FatalError{7, "OUT OF MEMORY"});
    }
    return kExitFinished;
}

}  // namespace

int main(int argc, char** argv) {
    platform::keepFreedMemory();
    CommandLine line = readRankoraCommandLine(argc, argv);
    int status = answerCommandLine(line, "rankora", PROGRAM_VERSION, kUsage);
    // A negative status means a run is wanted; zero or more is already the exit status.
    if (status >= 0) return status;
    BatchOptions options;
    // Stays empty unless a batch run is asked for, which keeps "no answers prepared" apart from an
    // empty list.
    std::optional<std::vector<std::string>> answers;
    try {
        options = parseRunOptions(line);
        // Inside the try because this step comes before runOn, whose handlers would not see an
        // error from it.
        if (options.batch) answers = batchAnswers(options);
    } catch (const UsageError& error) {
        return refuseUsage("rankora", error.message);
    } catch (const FatalError& error) {
        // The console for the run does not exist yet, as it needs the answers that just failed, so
        // one without answers is opened for the message.
        std::unique_ptr<platform::Console> console = platform::openTerminalConsole();
        ConsoleOut out{console.get()};
        return reportFatal(out, error);
    }
    if (options.no_pace) setPacing(false);
    ProgramMemory memory;
    // The options must be in place before runOn, since the run is handed only the console and this
    // memory.
    memory.force_quiet = options.quiet;
    memory.export_csv = options.export_csv;
    memory.html_page = options.html_page;
    memory.jobs = options.jobs;
    std::unique_ptr<platform::Console> console = platform::openTerminalConsole(answers);
    return runOn(*console, memory, options.batch);
}
