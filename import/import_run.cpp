/*
 * Imports downloaded price histories into a data directory of one .CSV per symbol, then updates
 * the symbol list and, on request, the catalog. parseImportOptions turns the arguments into
 * options; runImport expands the inputs into files, groups them by symbol and has up to four
 * threads work through the groups. For each file, importFile reads the download, merges it with
 * the price file through updateHistory and writes the result if it differs. Each outcome is a line
 * or a Refusal kept in its FileImport, which the calling thread tells in input order. The lists
 * are touched last, and only for symbols that went in.
 */
#include "import/import_run.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <map>
#include <new>
#include <thread>

#include "common/fatal.h"
#include "common/fatal_report.h"
#include "common/price_line.h"
#include "import/history_update.h"
#include "import/list_files.h"
#include "platform/files.h"

namespace {

// A file that does not go in: the error number (0 for none) and what is wrong.
struct Refusal {
    // Stays 0 for a refusal that no error number describes, such as an empty directory; runImport
    // then returns 1 for it.
    int number = 0;
    std::string reason;
};

// Changes a to z only and leaves other bytes as they are, so the result does not depend on the
// locale.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// `end` must be given in capitals, because only the tail of `text` is converted before the
// comparison.
bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && upper(text.substr(text.size() - end.size())) == end;
}

// Both kinds of slash separate, whichever comes last: "in/a\spy.csv" gives "spy.csv".
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    char last = directory.back();
    return last == '/' || last == '\\' ? directory + name : directory + "/" + name;
}

// Keeps at least one character, so that "/" remains the root instead of becoming empty.
// updateLists needs the slashes gone to build the list's name: "data/" must give "data.LST", not
// "data/.LST".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The input files: a file as named, a directory for each of its .csv, .txt and .tsv files.
std::vector<std::string> inputFiles(const std::string& input, Refusal& refusal) {
    // Whatever is not a directory is passed on unchecked; a name that does not exist is refused
    // later, when importFile tries to read it.
    if (!platform::isDirectory(input)) return {input};
    std::vector<std::string> names, files;
    int error = platform::listFiles(input, names);
    if (error != 0) {
        refusal = {error, errorLine(error)};
        return {};
    }
    for (const std::string& name : names)
        if (endsWithIgnoringCase(name, ".CSV") || endsWithIgnoringCase(name, ".TXT") ||
            endsWithIgnoringCase(name, ".TSV"))
            files.push_back(joinPath(input, name));
    if (files.empty()) refusal = {0, "the directory holds no .csv, .txt or .tsv file"};
    return files;
}

// Writes the whole history, not an addition to it, because importFile replaces the price file in
// one go. The 48 bytes a row are just a reservation; longer lines make the text grow as usual.
std::string priceFileText(const std::vector<ImportRow>& rows) {
    std::string text;
    text.reserve(rows.size() * 48);
    for (const ImportRow& row : rows)
        appendPriceLine(text, priceDateText(row.day), row.open, row.high, row.low, row.close,
                        row.volume);
    return text;
}

// "; left out: 2 missing value (first at line 5), 1 day twice (line 9)".
std::string leftOutText(const DownloadRead& read) {
    std::string text;
    // The position in left_out is the value of the LeftOut enumerator, so kLeftOutReasons must
    // grow with the enum. Reasons without rows are skipped; the first one found opens the text and
    // later ones follow after a comma.
    for (size_t reason = 0; reason < kLeftOutReasons; ++reason) {
        const LeftOutCount& entry = read.left_out[reason];
        if (entry.rows == 0) continue;
        text += text.empty() ? "; left out: " : ", ";
        text += std::to_string(entry.rows) + " " + leftOutName(LeftOut(reason)) +
                (entry.rows == 1 ? " (line " : " (first at line ") +
                std::to_string(entry.first_line) + ")";
    }
    return text;
}

std::string days(int count) {
    return std::to_string(count) + (count == 1 ? " day" : " days");
}

// Builds the end of a file's line from what updateHistory found. An unchanged history shares its
// branch with an appended one, since days kept after the end of the download can occur in both.
std::string updateText(const HistoryUpdate& update, const std::string& target) {
    switch (update.kind) {
        case HistoryUpdate::Kind::new_file:
            return "; new file " + target;
        case HistoryUpdate::Kind::unchanged:
        case HistoryUpdate::Kind::appended: {
            std::string text;
            if (update.earlier > 0)
                text = "; " + std::to_string(update.earlier) +
                       (update.earlier == 1 ? " earlier day added" : " earlier days added");
            if (update.appended > 0)
                text += (text.empty() ? "; " : ", ") + days(update.appended) + " appended";
            text += text.empty() ? "; no new day in " + target : " to " + target;
            // The kept days are the tail of update.rows, so the row just before them is the
            // download's last day: with 10 rows and 2 kept, index 10 - 2 - 1 = 7. updateHistory
            // counts kept days only when the download has rows, so that index exists.
            if (update.kept > 0)
                text +=
                    "; the download ends on " +
                    priceDateText(update.rows[update.rows.size() - size_t(update.kept) - 1].day) +
                    ": " + std::to_string(update.kept) + " later " +
                    (update.kept == 1 ? "day" : "days") + " of the file kept";
            return text;
        }
        case HistoryUpdate::Kind::replaced: {
            std::string text = "; past days changed from " + priceDateText(update.first_changed) +
                               " to " + priceDateText(update.last_changed) +
                               ": the new history replaces the old one in " + target;
            // Without a common factor just the span of changed days is told. A factor of 0.5 gives
            // "scaled by 0.5000: a 2:1 split"; for 0.98 splitName finds no ratio and returns an
            // empty text, so the number stands alone.
            if (update.factor) {
                text += "; closes " +
                        (update.after_changed ? "before " + priceDateText(*update.after_changed)
                                              : "up to " + priceDateText(update.last_changed)) +
                        " scaled by " + fixed(*update.factor, 4);
                std::string split = splitName(*update.factor);
                if (!split.empty()) text += ": " + split;
            }
            return text;
        }
    }
    return {};
}

// The rows of the price file the data directory holds for the symbol, if any.
bool readExisting(const std::string& path, const std::string& target, std::vector<ImportRow>& rows,
                  Refusal& refusal) {
    std::string contents;
    int error = platform::readTextFile(path, contents);
    if (error != 0) {
        refusal = {error, errorLine(error) + " (" + target + ")"};
        return false;
    }
    ReadSettings settings;
    // The order is given outright because a short price file may hold no day above 12, and
    // readDownload would refuse it as undecided. Dates that contradict month first still lead to a
    // refusal.
    settings.order = DayMonthOrder::month_first;
    DownloadRead existing = readDownload(contents, settings);
    // A refusal counts only if there were data lines. A price file with none gives an empty
    // history instead, and updateHistory then takes the download whole. Stopping in the other case
    // keeps a price file with unreadable contents from being overwritten.
    if (!existing.refusal.empty() && existing.rows_read > 0) {
        refusal = {0, "the price file " + target + " cannot be read: " + existing.refusal};
        return false;
    }
    rows = std::move(existing.rows);
    return true;
}

// Imports one file into the data directory at `data_path` (as this file system names it);
// `existing` is the name of the symbol's price file there, empty when there is none, and is
// set once one is written. The line to tell, or a refusal.
bool importFile(const ImportOptions& options, const std::string& data_path, std::string& existing,
                const std::string& file, const std::string& symbol, std::string& line,
                Refusal& refusal) {
    // parseImportOptions checks only a symbol given with --symbol; one taken from a file name is
    // checked here, before it becomes part of a path.
    if (!isPlainSymbol(symbol)) {
        refusal = {platform::kBadFileName,
                   "the symbol \"" + symbol +
                       "\" is not a plain name (letters, digits, . - _ ^ &): give --symbol"};
        return false;
    }
    std::string contents;
    int error = platform::readTextFile(file, contents);
    if (error != 0) {
        refusal = {error, errorLine(error)};
        return false;
    }
    try {
        DownloadRead read = readDownload(contents, options.read);
        if (!read.refusal.empty()) {
            refusal = {0, read.refusal};
            return false;
        }
        const bool exists = !existing.empty();
        // A price file already there keeps its own spelling, so "spy.csv" is updated in place and
        // no second "SPY.CSV" appears beside it on a file system that tells case apart.
        const std::string file_name = exists ? existing : symbol + ".CSV";
        const std::string target = joinPath(options.data_dir, file_name);
        // `path` is what gets opened, built on the resolved directory; `target` is the same file
        // as the user named the directory, for messages.
        const std::string path = data_path + "/" + file_name;
        std::vector<ImportRow> old_rows;
        if (exists && !readExisting(path, target, old_rows, refusal)) return false;
        HistoryUpdate update = updateHistory(old_rows, read.rows);
        // An unchanged history is not written, so the price file is left untouched by a repeated
        // import of the same download.
        if (update.kind != HistoryUpdate::Kind::unchanged) {
            error = platform::replaceFileAt(path, priceFileText(update.rows));
            // Set after a successful write, so that the next file of the same symbol merges into
            // this one. With two downloads of SPY into an empty directory, the first creates
            // SPY.CSV and the second reads it back as old rows.
            if (error == 0) existing = file_name;
            if (error != 0) {
                refusal = {error, errorLine(error) + " (writing " + target + ")"};
                return false;
            }
        }
        // The two counts measure different things: rows read are the download's data lines,
        // including those left out, while the second count is the whole merged history. A file of
        // 100 days and a download of 5 rows, 2 of them new, give "5 rows read, 102 written".
        line =
            symbol + " (" + file + "): " + std::to_string(read.rows_read) + " rows read" +
            (read.newest_first ? " (newest first)" : "") +
            (read.close_only ? ", closes only" : "") + ", " + std::to_string(update.rows.size()) +
            (update.kind == HistoryUpdate::Kind::unchanged ? " kept, " : " written, ") +
            priceDateText(update.rows.front().day) + " to " +
            priceDateText(update.rows.back().day) + leftOutText(read) + updateText(update, target);
        return true;
    } catch (const FatalError& failure) {
        // A FatalError thrown while reading, merging or writing ends this file alone: it becomes a
        // refusal, and the worker goes on with the next file.
        refusal = {failure.number, errorLine(failure.number) +
                                       (failure.detail.empty() ? "" : " " + failure.detail)};
        return false;
    }
}

// One input file, or an input that gave none, and what became of it.
struct FileImport {
    std::string name;  // the file, or the input that gave no file
    std::string symbol;
    // Index into runImport's groups; it means something only when has_file is true, since an input
    // without files belongs to no group.
    size_t group = 0;
    bool has_file = false;
    std::string line;  // told when imported
    Refusal refusal;   // when not
    bool imported = false;
};

// The files of one symbol, imported one after the other into its price file.
struct SymbolGroup {
    std::string existing;  // the name of the symbol's price file, empty while there is none
    // Positions in runImport's items, in input order. They are indexes rather than pointers
    // because items still grows while the groups are formed.
    std::vector<size_t> items;
};

// The symbol list and the catalog after the files went in; 0 or the error number.
int updateLists(const ImportOptions& options, const std::vector<std::string>& symbols,
                const std::function<void(const std::string&)>& tell) {
    // Without --list the symbol list lies beside the data directory under its name: "prices/"
    // gives "prices.LST".
    const std::string data_dir = withoutTrailingSlashes(options.data_dir);
    const std::string list_file = options.list_file.empty() ? data_dir + ".LST" : options.list_file;
    std::string list;
    int error = platform::readTextFile(list_file, list);
    // A list that does not exist yet counts as empty and is created below. Other errors stop here,
    // as going on would replace a list whose contents could not be read.
    if (error != 0 && error != platform::kFileNotFound) {
        tell(list_file + ": not updated: " + errorLine(error));
        return error;
    }
    std::string updated = list;
    for (const std::string& symbol : symbols) {
        // The symbol itself stands in for a missing description or category; the last argument of
        // updatedSymbolList tells whether the user gave at least one of them. Each call works on
        // the result of the one before, so the file is written once for all symbols.
        ListEntry entry{symbol, options.description.empty() ? symbol : options.description,
                        options.category.empty() ? symbol : options.category};
        updated = updatedSymbolList(updated, entry,
                                    !options.description.empty() || !options.category.empty());
    }
    if (updated != list) {
        error = platform::replaceFile(list_file, updated);
        if (error != 0) {
            tell(list_file + ": not updated: " + errorLine(error));
            return error;
        }
        tell(list_file + ": symbol list updated");
    }
    if (!options.catalog) return 0;
    std::string catalog;
    // The catalog is read from and written to the current directory, not the data directory. This
    // point is reached only when the list is up to date, so a failed list update leaves the
    // catalog alone.
    error = platform::readTextFile("SYMDIR.DAT", catalog);
    if (error != 0 && error != platform::kFileNotFound) {
        tell("SYMDIR.DAT: not updated: " + errorLine(error));
        return error;
    }
    bool added = false, full = false;
    std::string title = options.title.empty() ? upper(baseName(data_dir)) : options.title;
    std::string new_catalog = updatedCatalog(catalog, data_dir, list_file, title, added, full);
    if (full) {
        tell("SYMDIR.DAT: not updated: it holds 20 entries already");
        return kSubscriptOutOfRange;
    }
    if (!added) return 0;
    error = platform::replaceFile("SYMDIR.DAT", new_catalog);
    if (error != 0) {
        tell("SYMDIR.DAT: not updated: " + errorLine(error));
        return error;
    }
    tell("SYMDIR.DAT: " + data_dir + " added before the last entry");
    return 0;
}

}  // namespace

bool isPlainSymbol(const std::string& symbol) {
    // Together with the character check below, this makes symbol + ".CSV" a file directly in the
    // data directory: no slash, colon or space passes. "BRK.B" and "^GSPC" are accepted, "A..B",
    // ".X" and "-X" are not.
    if (symbol.empty() || symbol.size() > 32 || symbol.find("..") != std::string::npos ||
        symbol[0] == '.' || symbol[0] == '-')
        return false;
    for (char c : symbol) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter && c != '.' && c != '-' && c != '_' && c != '^' && c != '&') return false;
    }
    return true;
}

std::string symbolOfName(const std::string& name) {
    std::string base = baseName(name);
    size_t dot = base.rfind('.');
    // Only the last extension goes: "in/brk.b.csv" gives "BRK.B". A dot in first place is kept, so
    // ".csv" gives ".CSV", which isPlainSymbol refuses, rather than an empty symbol.
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return upper(base);
}

ImportOptions parseImportOptions(const std::vector<std::string>& arguments, std::string& error) {
    ImportOptions options;
    bool operands_only = false;
    // `error` must come in empty, or no argument is read; the first error ends the loop.
    for (size_t i = 0; i < arguments.size() && error.empty(); ++i) {
        std::string argument = arguments[i];
        // A single "-" or an empty argument counts as an input, as does everything after "--",
        // which lets file names begin with a dash.
        if (operands_only || argument.size() < 2 || argument[0] != '-') {
            options.inputs.push_back(argument);
            continue;
        }
        if (argument == "--") {
            operands_only = true;
            continue;
        }
        std::string value;
        bool inline_value = false;
        size_t equals = argument.find('=');
        // Only options with two dashes take "=value". The name is cut at the first equals sign, so
        // the value may contain others: "--title=A=B" gives "A=B".
        if (argument.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
            inline_value = true;
        }
        auto flag = [&](bool& target) {
            if (inline_value)
                error = argument + " takes no value";
            else
                target = true;
        };
        auto text = [&](std::string& target) {
            if (!inline_value) {
                if (i + 1 >= arguments.size()) {
                    error = argument + " needs a value";
                    return;
                }
                // Moves the loop's own index on, so the value is not read again as an argument. It
                // is taken even when it begins with a dash.
                value = arguments[++i];
            }
            if (value.empty()) error = argument + " needs a value";
            target = value;
        };
        // Fresh for each argument, so they show just what this one set; the choice made earlier is
        // in options.read.order. Repeating the same option is accepted, the opposite one is an
        // error.
        bool day_first = false, month_first = false;
        if (argument == "--data")
            text(options.data_dir);
        else if (argument == "--symbol")
            text(options.symbol);
        else if (argument == "--description")
            text(options.description);
        else if (argument == "--category")
            text(options.category);
        else if (argument == "--list")
            text(options.list_file);
        else if (argument == "--title")
            text(options.title);
        else if (argument == "--catalog")
            flag(options.catalog);
        else if (argument == "--adjusted")
            flag(options.read.adjusted);
        else if (argument == "--day-first")
            flag(day_first);
        else if (argument == "--month-first")
            flag(month_first);
        else
            error = "unknown option '" + argument + "'";
        if (day_first || month_first) {
            DayMonthOrder order = day_first ? DayMonthOrder::day_first : DayMonthOrder::month_first;
            if (options.read.order != DayMonthOrder::from_file && options.read.order != order)
                error = "--day-first and --month-first exclude each other";
            options.read.order = order;
        }
    }
    if (!error.empty()) return options;
    if (options.data_dir.empty())
        error = "--data DIRECTORY is required";
    else if (options.inputs.empty())
        error = "no file or directory to import";
    else if (!options.symbol.empty() &&
             (options.inputs.size() > 1 || platform::isDirectory(options.inputs[0])))
        error = "--symbol names the symbol of one file";
    else if (!options.symbol.empty() && !isPlainSymbol(options.symbol))
        error = "--symbol " + options.symbol + " is not a plain name (letters, digits, . - _ ^ &)";
    // Capitals here match those of symbolOfName, so symbols from both sources group and look up
    // alike.
    options.symbol = upper(options.symbol);
    return options;
}

int runImport(const ImportOptions& options, const std::function<void(const std::string&)>& tell) {
    int error = platform::makeDirectory(options.data_dir);
    if (error != 0) {
        tell(options.data_dir + ": " + errorLine(error));
        return error;
    }
    const std::string data_path = platform::resolvePath(options.data_dir);
    std::vector<std::string> names;
    error = platform::listFiles(data_path, names);
    if (error != 0) {
        tell(options.data_dir + ": " + errorLine(error));
        return error;
    }
    // The data directory's price files by their names in capitals: listed once, so that no
    // name is looked for in it again.
    std::map<std::string, std::string> price_files;
    // Of names that differ only in case, emplace keeps the first one listed.
    for (const std::string& name : names)
        price_files.emplace(upper(name), name);

    // Every input file, and every input that gave none; the files of one symbol form a group.
    std::vector<FileImport> items;
    std::vector<SymbolGroup> groups;
    std::map<std::string, size_t> group_of;
    for (const std::string& input : options.inputs) {
        Refusal refusal;
        std::vector<std::string> files = inputFiles(input, refusal);
        if (files.empty()) {
            FileImport item;
            item.name = input;
            item.refusal = refusal;
            items.push_back(item);
        }
        for (const std::string& file : files) {
            FileImport item;
            item.name = file;
            item.symbol = options.symbol.empty() ? symbolOfName(file) : options.symbol;
            // For a new symbol the number stored is the place its group takes in the push_back
            // just below; for a known one emplace changes nothing and `entry` leads to the group
            // already there.
            auto [entry, added] = group_of.emplace(item.symbol, groups.size());
            if (added) {
                auto found = price_files.find(upper(item.symbol + ".CSV"));
                groups.push_back({found == price_files.end() ? "" : found->second, {}});
            }
            item.group = entry->second;
            item.has_file = true;
            // Must come before the push_back of the item: items.size() is at this moment the index
            // the item is about to get.
            groups[item.group].items.push_back(items.size());
            items.push_back(item);
        }
    }

    // The groups are imported side by side (each writes only its own price file); the lines
    // are told in the order of the inputs.
    std::vector<std::promise<void>> done(groups.size());
    std::vector<std::future<void>> finished;
    for (std::promise<void>& promise : done)
        finished.push_back(promise.get_future());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter hands each group to exactly one thread, so the group's items and its
        // `existing` need no lock. Its files run one after the other because each merges into what
        // the previous one wrote.
        for (size_t g = next++; g < groups.size(); g = next++) {
            for (size_t index : groups[g].items) {
                FileImport& item = items[index];
                try {
                    item.imported = importFile(options, data_path, groups[g].existing, item.name,
                                               item.symbol, item.line, item.refusal);
                } catch (const std::bad_alloc&) {
                    // An exception leaving a thread would end the program, and leaving the loop
                    // early would skip set_value, on which the telling below waits. Running out of
                    // memory is therefore recorded as the file's refusal.
                    item.imported = false;
                    item.refusal = {kOutOfMemory, errorLine(kOutOfMemory)};
                }
            }
            done[g].set_value();
        }
    };
    // hardware_concurrency may return 0, which the clamp raises to 1. With 8 cores and 3 groups
    // there are 3 workers: two threads and the calling thread, which is why the loop below starts
    // at 1.
    const size_t workers =
        std::min<size_t>(groups.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back(work);
    if (workers > 0) work();

    int status = 0;
    std::vector<std::string> symbols;
    for (const FileImport& item : items) {
        // Waiting for the group makes the worker's results visible here before they are read.
        // wait, unlike get, leaves the future valid, so several items of one group can wait on it.
        // An input without files has no group to wait for.
        if (item.has_file) finished[item.group].wait();
        if (item.imported) {
            tell(item.line);
            symbols.push_back(item.symbol);
            continue;
        }
        tell(item.name + ": not imported: " + item.refusal.reason);
        // The first failure in input order decides the status. Numbers from 1 to 255 are passed
        // on, others become 1, so that a failure never yields 0.
        if (status == 0)
            status = item.refusal.number > 0 && item.refusal.number < 256 ? item.refusal.number : 1;
    }
    // Needed even though every group is finished: destroying a thread that was not joined ends the
    // program.
    for (std::thread& thread : threads)
        thread.join();
    if (symbols.empty()) return status;
    error = updateLists(options, symbols, tell);
    // A refused file outweighs an error in the lists, which updateLists has already told. The
    // symbols that did go in are listed even when other files failed.
    return status != 0 ? status : error;
}
