#include <new>
#include <string>

#include "common/command_line.h"
#include "common/fatal.h"
#include "common/fatal_report.h"
#include "platform/console.h"
#include "rankora/console/console_helpers.h"
#include "rankora/run/program_flow.h"

namespace {

const std::string kUsage = std::string(R"(Usage: rankora [--no-pace]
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
  --no-pace   no pause between progress lines
  --help      show this text and end
  --version   show the name and version and end

Colours are off when NO_COLOR is set or TERM is dumb.

)") + std::string(kExitStatusUsage);

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = readCommandLine(argc, argv, {"--no-pace"}, 0);
    int status = answerCommandLine(line, "rankora", PROGRAM_VERSION, kUsage);
    if (status >= 0) return status;
    if (hasOption(line, "--no-pace")) setPacing(false);

    std::unique_ptr<platform::Console> console = platform::openTerminalConsole();
    ConsoleOut out{console.get()};
    try {
        runProgram(out);
    } catch (const ProgramEnd&) {
        return kExitFinished;
    } catch (const FatalError& error) {
        return reportFatal(out, error);
    } catch (const std::bad_alloc&) {
        return reportFatal(out, FatalError{7, "OUT OF MEMORY"});
    }
    return kExitFinished;
}
