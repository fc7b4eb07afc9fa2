#include "rankora/run/program_flow.h"

#include <vector>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/console/console_helpers.h"
#include "rankora/input/end_date.h"
#include "rankora/input/price_file.h"
#include "rankora/run/column_loop.h"
#include "rankora/run/open_guard.h"
#include "rankora/run/run_outputs.h"
#include "rankora/run/settings_file.h"
#include "rankora/tables/finite_results.h"

namespace {

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

void requireDataDirectory(const RunState& state) {
    if (!platform::isDirectory(state.data_dir))
        fatalError(platform::kPathNotFound, "DATA DIRECTORY " + state.data_dir);
}

// The newest last-line date over the price files of the list.
void preScan(ConsoleOut& out, ProgramMemory& memory, const RunState& state) {
    ItemReader list;
    openItemReaderOrStop(list, state.symbol_list_file);
    requireDataDirectory(state);
    float newest = 0;
    writeText(out, "READING ");
    SymbolRecord record;
    std::string text;  // the file read, its lines views into it
    std::vector<std::string_view> lines;
    while (readSymbolRecord(list, record)) {
        std::string symb = upperCase(record.symb);
        if (openPriceFile(out, GuardPlace::pre_scan, state.data_dir, symb, text, lines)) {
            // The newest day is the last line that holds anything.
            size_t last = lines.size();
            for (size_t k = 0; k < lines.size(); ++k)
                if (!isBlank(lines[k])) last = k;
            // A file that is not ranked gives no newest date.
            PriceFault fault;
            if (last < lines.size()) fault = lastLinesFault(symb, lines, last);
            if (fault) {
                reportSkippedFile(out, GuardPlace::pre_scan, symb, faultText(fault));
            } else if (last < lines.size()) {
                std::vector<std::string> fields;
                float number = 0;
                try {
                    fields = splitCsvLine(std::string(lines[last]));
                    number = dateNumber(fields[1]);
                } catch (const FatalError& error) {
                    failAtLine(error, symb, last + 1);
                }
                if (number > newest) {
                    newest = number;
                    memory.csv_end_date_text = fields[1];
                }
            }
        }
        writeText(out, ".");
        if (atEnd(list)) break;
    }
    lineEnd(out);
    lineEnd(out);
}

void writeProgressLine(ConsoleOut& out, const std::string& symb, const std::string& description,
                       int16_t quiet) {
    writeText(out, " ");
    writeText(out, symb);
    writeText(out, ",");
    int length = int(symb.size());
    tabTo(out, length > 4 ? length + 4 : 8);
    writeText(out, description);
    if (quiet == 0) writeText(out, " :");
    lineEnd(out);
    pace(out);
}

// A failure of a symbol's computations that names nothing gets its place: the symbol, the
// column being computed and, for a division by a DAYS_PER_BAR of 0, the settings record.
void nameComputationFailure(FatalError& error, const Run& run) {
    if (!error.detail.empty()) return;
    const RunState& state = run.state;
    const std::string symbol = "SYMBOL " + run.tables.symbol_text.at(state.sym, 1);
    std::string place = symbol;
    if (state.col >= 1 && state.col <= run.settings.column_count &&
        run.settings.columns[state.col].period_bars != 0) {
        const ColumnSpec& column = run.settings.columns[state.col];
        place += ", COLUMN " + std::to_string(state.col);
        if (error.number == kDivisionByZero && column.days_per_bar == 0) {
            place = "SETTINGS FILE " + state.settings_file + " LINE " +
                    std::to_string(column.record_line) + ", COLUMN " + std::to_string(state.col) +
                    ": DAYS_PER_BAR 0 (" + symbol + ")";
        }
    }
    error.detail = place;
}

// The progress line, the column loop and the trailing values of a symbol whose history is
// loaded; the symbol takes the next place of the tables.
void rankLoadedSymbol(ConsoleOut& out, Run& run, const std::string& symb) {
    RunState& state = run.state;
    writeProgressLine(out, symb, run.tables.symbol_text.at(state.sym, 2), run.settings.quiet);
    PriceHistory& history = run.history;
    float last_date = 0;
    if (history.last_bar > 0) {
        last_date = dateNumber(history.bar_date[history.last_bar]);
        if (last_date > state.latest_date) {
            state.latest_date = last_date;
            state.latest_date_text = history.bar_date[history.last_bar];
        }
    }
    run.tables.sym_last_date[state.sym] = last_date;
    try {
        runColumnLoop(out, run.history, run.settings, run.tables, state);
    } catch (FatalError& error) {
        nameComputationFailure(error, run);
        throw;
    }
    int16_t last = history.last_bar;
    if (history.bar_low[last] == history.bar_close[last] &&
        history.bar_high[last] == history.bar_close[last] &&
        history.bar_open[last] == history.bar_close[last]) {
        SymbolResults& results = run.tables.symbols[state.sym];
        results.range_bars = checked16(-(long long)results.range_bars);
    }
    requireFiniteResults(run.tables, state.sym, run.settings.column_count);
    state.sym = checked16(state.sym + 1);
}

void symbolLoop(ConsoleOut& out, Run& run) {
    RunState& state = run.state;
    ItemReader list;
    openItemReaderOrStop(list, state.symbol_list_file);
    requireDataDirectory(state);
    startPacedRun(out);
    state.sym = 1;
    SymbolRecord record;
    std::string text;  // the file read, its lines views into it
    std::vector<std::string_view> lines;
    while (readSymbolRecord(list, record)) {
        std::string symb = upperCase(record.symb);
        run.tables.symbol_text.at(state.sym, 1) = symb;
        run.tables.symbol_text.at(state.sym, 2) = upperCase(record.description);
        run.tables.symbol_text.at(state.sym, 3) = upperCase(record.category);
        if (openPriceFile(out, GuardPlace::symbol_loop, state.data_dir, symb, text, lines)) {
            if (lines.size() > 32766) fatalError(kOverflow, "PRICE FILE " + symb + ".CSV");
            sizePriceHistory(run.history, int16_t(lines.size() + 1));
            PriceFault fault =
                readPriceFile(out, symb, lines, state.end_date, run.settings, run.history);
            if (fault)
                reportSkippedFile(out, GuardPlace::symbol_loop, symb, faultText(fault));
            else
                rankLoadedSymbol(out, run, symb);
        }
        if (atEnd(list)) break;
    }
}

}  // namespace

void runOnce(ConsoleOut& out, ProgramMemory& memory, Run& run) {
    RunState& state = run.state;
    state = RunState{};
    state.csv_end_date_text = memory.csv_end_date_text;

    dataDirectoryMenu(out, memory.symdir_menu, state);
    SettingsChoice choice = settingsMenu(out, memory.indsetmn_menu, state);
    state.symbol_count = countLines(state.symbol_list_file);
    readSettingsFile(state.settings_file, run.settings, run.tables, state.symbol_count);
    if (memory.force_quiet) run.settings.quiet = 1;
    state.column_count = run.settings.column_count;
    sortColumnMenu(out, memory.sort, choice, run.settings, run.tables, state);
    sortTypeMenu(out, memory.sort, run.settings, state);
    reportNameQuestion(out, state);
    lineEnd(out);
    checkRunOutputs(state, memory);

    preScan(out, memory, state);
    state.csv_end_date_text = memory.csv_end_date_text;
    state.end_date = askEndDate(out, state.csv_end_date_text);

    symbolLoop(out, run);

    writeRunOutputs(run.state, memory, run.settings, run.tables);
    lineEnd(out);
    lineEnd(out);
    writeText(out, " FOR RESULTS, READ ");
    writeText(out, state.report_name);
    writeText(out, " FILE IN 'OUT' DIRECTORY");
    lineEnd(out);
    lineEnd(out);
}

namespace {

void startProgram(ConsoleOut& out) {
    out.console->clearScreen();
    writeText(out, " RANKORA - RANKS A LIST OF SYMBOLS BY TREND AND MOMENTUM");
    lineEnd(out);
    writeText(out, " FROM THEIR DAILY PRICE FILES, AND WRITES THE REPORT INTO OUT");
    lineEnd(out);
    resetDateParts();
}

}  // namespace

void runProgram(ConsoleOut& out, ProgramMemory& memory) {
    startProgram(out);
    Run run;
    for (;;)
        runOnce(out, memory, run);
}

void runProgram(ConsoleOut& out) {
    ProgramMemory memory;
    runProgram(out, memory);
}

void runSingle(ConsoleOut& out, ProgramMemory& memory) {
    startProgram(out);
    Run run;
    runOnce(out, memory, run);
}
