/*
 * Turns a command line into one import run and its outcome into the exit status. main answers a
 * help or version request first, then has parseImportOptions fill the options and hands them to
 * runImport with a callback that prints each line. Usage errors and a lack of memory are told on
 * standard error, the lines of the run on standard output.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "import/import_run.h"

namespace {

const std::string kUsage = std::string(
                               R"(Usage: rankora-import --data DIRECTORY [options] FILE|DIRECTORY...
       rankora-import --help | --version

Turns downloaded price histories (CSV files) into the price files that rankora
and corrix read, one per symbol, in the data directory, and brings the symbol
list up to date. A directory given stands for its .csv, .txt and .tsv files.

What it reads: a header row naming the columns in any order and case
(Date, Open, High, Low, Close, Adj Close, Volume; Price or Last for closes
only), or no header and the columns of a price file; commas, semicolons or
tabs between the fields; quoted fields; dates YYYY-MM-DD, YYYYMMDD,
MM/DD/YYYY, M/D/YYYY or DD.MM.YYYY, with or without a time; newest or oldest
day first. Rows with a missing value (null, NaN, an empty price) are left out
and counted; of a day given twice the later line is kept.

What it writes: DIRECTORY/SYMBOL.CSV, oldest day first, each file whole or not
at all. A symbol that is there already keeps its days and gets the new ones; a
download whose past days changed (a split or dividend the source applied)
replaces the history, and the line of the file says so. It prints one line
per file; a file that cannot be imported is named with the reason and the
others still go in.

Options:
  --data DIRECTORY     the data directory (made when it is missing)
  --symbol NAME        the symbol of the one file given (default: the file name
                       without its extension, in capitals)
  --description TEXT   the description of the symbols in the list (default: the
                       symbol, and a symbol listed already keeps its own)
  --category TEXT      their category (default: the symbol); either of the two
                       given replaces the texts of a symbol listed already
  --list FILE          the symbol list (default: DIRECTORY.LST beside it)
  --catalog            add DIRECTORY to SYMDIR.DAT of the current directory,
                       before its last (exit) entry
  --title TEXT         the title of that entry (default: DIRECTORY in capitals)
  --adjusted           scale open, high, low and close by Adj Close / Close
  --day-first          dates such as 05/04/2020 are 5 April
  --month-first        dates such as 05/04/2020 are 4 May (without either, a
                       file whose dates do not tell is refused)
  --help               show this text and end
  --version            show the name and version and end

)") + std::string(kExitStatusUsage);

// Returns the status as well as writing the text, so that main can end with it in one statement.
int usageError(const std::string& message) {
    std::string text = "rankora-import: " + message + "\n\n" + kUsage;
    std::fwrite(text.data(), 1, text.size(), stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // This pass runs before the options are parsed, so a help or version request wins over
    // mistakes elsewhere on the line. The first one found decides: --version --help answers the
    // version. Nothing after -- counts as such a request.
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        CommandLine line;
        if (argument == "--help" || argument == "-h") line.action = CommandLine::Action::help;
        if (argument == "--version") line.action = CommandLine::Action::version;
        if (line.action != CommandLine::Action::run)
            return answerCommandLine(line, "rankora-import", PROGRAM_VERSION, kUsage);
    }
    std::string error;
    ImportOptions options = parseImportOptions(arguments, error);
    if (!error.empty()) return usageError(error);
    try {
        int status = runImport(options, [](const std::string& line) {
            std::string text = line + "\n";
            std::fwrite(text.data(), 1, text.size(), stdout);
            // Flushed line by line, so that progress shows at once even in a pipe or a file, where
            // the C library would hold back whole blocks.
            std::fflush(stdout);
        });
        // The stream's error mark stays set once a write has failed, so one test after the run
        // covers every line. It outranks the status: a run that returned 0 still ends as a failure
        // when its report was lost.
        if (std::ferror(stdout)) return kExitFailure;
        return status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "rankora-import: ERROR #7: OUT OF MEMORY\n");
        // The status repeats the error number of the message.
        return 7;
    }
}
