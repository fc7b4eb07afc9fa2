/*
 * Starts corrix from the command line and gives the process its exit status. The options are
 * settled first, so help, version and usage errors end before a console is opened. Otherwise the
 * scripted answers go to the console, the run is handed to runCorrixProgram, and exceptions that
 * escape it are reported here.
 */
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "common/command_line.h"
#include "common/fatal_report.h"
#include "corrix/corrix.h"
#include "corrix/script_options.h"
#include "platform/console.h"

namespace {

const std::string kUsage = std::string(R"(Usage: corrix
       corrix (--split L:R [--volume] | --dividend AMOUNT) --date MM/DD/YYYY FILE
              [--output NAME]
       corrix --help | --version

Corrects one price file for a stock split or a cash dividend that the price
source did not apply: every row dated before the adjustment date is scaled.
It works in the current directory: it asks for the adjustment, its date and
the input file (for example DATA\IBM.CSV), reads that file and writes the
whole history as OUTPUT.CSV, which is only replaced once it is complete.

Scripting: corrix < answers.txt takes the answers line by line from standard
input; an empty line keeps the value shown in brackets.

Options:
  -h, --help  show this text and end
  --version   show the name and version and end

)") + scriptOptionsUsage() +
                           "\n" + std::string(kExitStatusUsage);

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = readCorrixCommandLine(argc, argv);
    int status = answerCommandLine(line, "corrix", PROGRAM_VERSION, kUsage);
    // A negative status means that the command line asked for a run; 0 or above is already the
    // final exit status.
    if (status >= 0) return status;
    ScriptRun run;
    try {
        run = scriptRun(line);
    } catch (const UsageError& error) {
        return refuseUsage("corrix", error.message);
    }

    try {
        std::unique_ptr<platform::Console> console = platform::openTerminalConsole(run.answers);
        // Holds a plain pointer; the unique_ptr above owns the console and must outlive it.
        ConsoleOut out{console.get()};
        // Catches memory running out while runCorrixProgram is itself reporting a failure, since
        // its handlers do not cover each other. Being inside the outer try, it can still use the
        // console.
        try {
            return runCorrixProgram(out, run.output_name);
        } catch (const std::bad_alloc&) {
            return reportFatal(out, FatalError{7, "OUT OF MEMORY"});
        }
    } catch (const std::exception& error) {
        // The console has been destroyed by unwinding at this point, so the message goes to
        // stderr.
        std::fprintf(stderr, "corrix: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "corrix: unexpected failure\n");
    }
    return kExitFailure;
}
