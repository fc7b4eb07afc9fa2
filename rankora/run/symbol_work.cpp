/*
 * Computes one symbol of the list into tables of its own and later puts the outcome into the run.
 * computeSymbol fills a SymbolWork by reading the price file, running the column loop and checking
 * the results, with every exception caught into work.failure. computeSymbolKept does the same with
 * the console output recorded in work.kept. storeSymbol then replays that output, reports or
 * rethrows what went wrong, and copies slot 1 of the symbol's tables into slot state.sym. Symbols
 * must be stored in list order, because the slot, newest date, tallies and settings build on the
 * ones stored before.
 */
#include "rankora/run/symbol_work.h"

#include <utility>

#include "common/arith.h"
#include "common/fatal.h"
#include "rankora/console/console_helpers.h"
#include "rankora/indicators/chart_bars.h"
#include "rankora/indicators/kernel_form.h"
#include "rankora/input/price_file.h"
#include "rankora/run/column_loop.h"
#include "rankora/tables/finite_results.h"

void KeptConsole::clearScreen() {
    effects_.push_back({Kind::clear, platform::Colour::normal, {}});
}

// Text that follows text joins the last effect, so a line written in pieces is replayed as one
// write. A colour, bell or clear in between starts a new effect, which keeps the order.
void KeptConsole::write(const std::string& text) {
    if (!effects_.empty() && effects_.back().kind == Kind::text)
        effects_.back().text += text;
    else
        effects_.push_back({Kind::text, platform::Colour::normal, text});
}

void KeptConsole::setColour(platform::Colour colour) {
    effects_.push_back({Kind::colour, colour, {}});
}

void KeptConsole::bell() {
    effects_.push_back({Kind::bell, platform::Colour::normal, {}});
}

void KeptConsole::replay(platform::Console& to) {
    for (const Effect& effect : effects_) {
        switch (effect.kind) {
            case Kind::text:
                to.write(effect.text);
                break;
            case Kind::colour:
                to.setColour(effect.colour);
                break;
            case Kind::bell:
                to.bell();
                break;
            case Kind::clear:
                to.clearScreen();
                break;
        }
    }
    effects_.clear();
}

void KeptConsole::clear() {
    effects_.clear();
}

namespace {

// Changes only the ASCII letters a to z, whatever the locale; other bytes pass through as they
// are.
std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

void writeProgressLine(ConsoleOut& out, const std::string& symb, const std::string& description,
                       int16_t quiet) {
    writeText(out, " ");
    writeText(out, symb);
    writeText(out, ",");
    int length = int(symb.size());
    // The space, symbol and comma take length + 2 characters. Symbols of up to 4 characters share
    // tab 8, so descriptions line up; one of 6 characters tabs to 10.
    tabTo(out, length > 4 ? length + 4 : 8);
    writeText(out, description);
    if (quiet == 0) writeText(out, " :");
    lineEnd(out);
    pace(out);
}

// Each symbol counts from zero, so that storeValues can add its tallies to the run's without
// counting earlier symbols twice.
void clearTallies(IndicatorSettings& settings) {
    for (ColumnSpec& column : settings.columns.items)
        column.buy_count = column.sell_count = column.excluded_count = 0;
}

// A failure of a symbol's computations that names nothing gets its place: the symbol, the
// column being computed and, for a division by a DAYS_PER_BAR of 0, the settings record.
void nameComputationFailure(FatalError& error, const SymbolWork& work,
                            const std::string& settings_file, int16_t col) {
    // A failure that already carries its place keeps it.
    if (!error.detail.empty()) return;
    const IndicatorSettings& settings = work.settings;
    const std::string symbol = "SYMBOL " + work.record.symb;
    std::string place = symbol;
    // A column is named only when col is an active one with a period, as in "SYMBOL ABC, COLUMN
    // 3"; otherwise the symbol stands alone. A zero DAYS_PER_BAR replaces the whole text, since
    // the settings record is then the place to look.
    if (col >= 1 && col <= settings.column_count && settings.columns[col].period_bars != 0) {
        const ColumnSpec& column = settings.columns[col];
        place += ", COLUMN " + std::to_string(col);
        if (error.number == kDivisionByZero && column.days_per_bar == 0) {
            place = "SETTINGS FILE " + settings_file + " LINE " +
                    std::to_string(column.record_line) + ", COLUMN " + std::to_string(col) +
                    ": DAYS_PER_BAR 0 (" + symbol + ")";
        }
    }
    error.detail = place;
}

// The symbol's run: the price file loaded, the progress line, the column loop and the check
// that every result is a number.
void runSymbol(ConsoleOut& out, SymbolWork& work, const RunState& state) {
    const std::string& symb = work.record.symb;
    work.open_error = readPriceText(state.data_dir, symb, work.text, work.lines);
    if (work.open_error != 0) return;
    // The history is sized with lines + 1 as an int16_t: 32766 lines give 32767, the largest value
    // that fits, and one more line would wrap to a negative size.
    if (work.lines.size() > 32766) fatalError(kOverflow, "PRICE FILE " + symb + ".CSV");
    PriceHistory& history = work.history;
    if (kernelForm() == KernelForm::fast)
        sizePriceHistoryForLoad(history, int16_t(work.lines.size() + 1));
    else
        sizePriceHistory(history, int16_t(work.lines.size() + 1));
    work.fault = readPriceFile(out, symb, work.lines, state.end_date, work.settings, history);
    // A file that is not ranked leaves before the progress line and the column loop; storeSymbol
    // reports it.
    if (work.fault) return;
    writeProgressLine(out, symb, work.record.description, work.settings.quiet);
    if (history.last_bar > 0) work.last_date = dateNumber(history.bar_date[history.last_bar]);
    // The loop gets a state of its own because the symbol sits in slot 1 of its private tables,
    // whatever slot it takes in the run.
    RunState symbol_state;
    symbol_state.sym = 1;
    try {
        runColumnLoop(out, history, work.settings, work.row, symbol_state);
    } catch (FatalError& error) {
        // The column reached is saved on failure too, since symbol_state is gone once the
        // exception leaves and storeValues passes the column on to the run.
        work.last_column = symbol_state.col;
        nameComputationFailure(error, work, state.settings_file, symbol_state.col);
        throw;
    }
    work.last_column = symbol_state.col;
    int16_t last = history.last_bar;
    // When open, high, low and close of the last bar are all equal, the sign of range_bars is
    // turned as a mark: 5 becomes -5. The negation is done in long long, where -32768 has a
    // positive counterpart, before the result is narrowed.
    if (history.bar_low[last] == history.bar_close[last] &&
        history.bar_high[last] == history.bar_close[last] &&
        history.bar_open[last] == history.bar_close[last]) {
        SymbolResults& results = work.row.symbols[1];
        results.range_bars = checked16(-(long long)results.range_bars);
    }
    requireFiniteResults(work.row, 1, work.settings.column_count);
}

}  // namespace

SymbolRecord upperCaseRecord(const SymbolRecord& record) {
    return {upperCase(record.symb), upperCase(record.description), upperCase(record.category)};
}

void computeSymbol(ConsoleOut& out, SymbolWork& work, const RunState& state,
                   const IndicatorSettings& in_force, bool traced) {
    work.open_error = 0;
    work.fault = PriceFault{};
    work.failure = nullptr;
    work.last_date = 0;
    work.last_column = 0;
    work.settings_changed = false;
    work.lines_kept = false;
    work.kept.clear();
    // Empties the symbol table first: storeSymbol takes an upper bound below 1 as the sign that
    // the failure came before there were any values to store.
    work.row.symbols.size(-1);
    if (traced) beginDatePartsTrace(work.dates);
    try {
        // The run works on a copy, so a setting it changes reaches the run only through
        // storeValues, and in_force stays as the reference for the comparison below.
        work.settings = in_force;
        clearTallies(work.settings);
        sizeRunTables(work.row, work.settings, 1);
        // A run that writes its page keeps the symbol's chart bars with its row.
        if (state.keep_charts) {
            work.row.charts.size(1);
            work.row.chart_column = state.sort_column;
        }
        work.row.symbol_text.at(1, 1) = work.record.symb;
        work.row.symbol_text.at(1, 2) = work.record.description;
        work.row.symbol_text.at(1, 3) = work.record.category;
        runSymbol(out, work, state);
        // Tallies are cleared on both sides before comparing; otherwise a single counted buy would
        // pass for a changed setting and make the symbols ahead be computed again.
        IndicatorSettings before = in_force;
        IndicatorSettings after = work.settings;
        clearTallies(before);
        clearTallies(after);
        work.settings_changed = !(before == after);
    } catch (...) {
        work.failure = std::current_exception();
    }
    if (traced) endDatePartsTrace(work.dates);
}

void computeSymbolKept(SymbolWork& work, const RunState& state, const IndicatorSettings& in_force,
                       int column, bool traced) {
    ConsoleOut kept_out{&work.kept, column};
    work.start_column = column;
    computeSymbol(kept_out, work, state, in_force, traced);
    // Set after computeSymbol, which resets it. A later computeSymbol on the same work clears it
    // again, so lines then written directly are not replayed as well.
    work.lines_kept = true;
    work.end_column = kept_out.column;
}

namespace {

// The symbol's values, its dates and tallies, and the settings its run changed.
void storeValues(Run& run, SymbolWork& work) {
    RunState& state = run.state;
    RunTables& tables = run.tables;
    const int16_t sym = state.sym;
    PriceHistory& history = work.history;
    // Only a later date replaces the newest one; on a tie the text of the symbol stored first
    // remains.
    if (history.last_bar > 0 && work.last_date > state.latest_date) {
        state.latest_date = work.last_date;
        state.latest_date_text = history.bar_date[history.last_bar];
    }
    tables.sym_last_date[sym] = work.last_date;
    for (int k = 1; k < work.row.symbol_text.columns; ++k)
        tables.symbol_text.at(sym, k) = work.row.symbol_text.at(1, k);
    tables.symbols[sym] = work.row.symbols[1];
    if (keepsCharts(tables) && keepsCharts(work.row))
        tables.charts[sym] = std::move(work.row.charts[1]);
    for (int col = 0; col < work.row.cells.columns; ++col)
        tables.cells.at(sym, col) = work.row.cells.at(1, col);
    for (int i = 1; i < work.row.not_included_next; ++i) {
        const std::string& category = work.row.not_included[i];
        bool known = false;
        for (int k = 1; k < tables.not_included_next; ++k)
            known = known || tables.not_included[k] == category;
        // A category is added once, and slot 7 is the last one filled: with the next index at 8,
        // further new categories are dropped.
        if (!known && tables.not_included_next <= 7) {
            tables.not_included[tables.not_included_next] = category;
            tables.not_included_next = checked16(tables.not_included_next + 1);
        }
    }
    // The tallies are added to the run's; the other settings are the symbol's when its run
    // changed one.
    IndicatorSettings& settings = run.settings;
    // The sums go into whichever settings survive. With 12 buys in the run and 1 in the symbol,
    // both ways give 13, but after a change the symbol's settings receive the run's counts and
    // then replace the run's.
    IndicatorSettings& into = work.settings_changed ? work.settings : settings;
    const IndicatorSettings& from = work.settings_changed ? settings : work.settings;
    for (int col = 0; col <= settings.columns.upper(); ++col) {
        ColumnSpec& sum = into.columns[col];
        const ColumnSpec& add = from.columns[col];
        sum.buy_count = checked16(sum.buy_count + add.buy_count);
        sum.sell_count = checked16(sum.sell_count + add.sell_count);
        sum.excluded_count = checked16(sum.excluded_count + add.excluded_count);
    }
    if (work.settings_changed) settings = work.settings;
    // Comes after the last use of the symbol's bars: from here work.history is the one the run
    // held before, ready to be refilled.
    std::swap(run.history, work.history);
    state.col = work.last_column;
}

}  // namespace

void storeSymbol(ConsoleOut& out, Run& run, SymbolWork& work) {
    RunState& state = run.state;
    RunTables& tables = run.tables;
    const int16_t sym = state.sym;
    // Written before the outcome is known. A symbol that is skipped does not advance the slot, so
    // the next one overwrites these texts.
    tables.symbol_text.at(sym, 1) = work.record.symb;
    tables.symbol_text.at(sym, 2) = work.record.description;
    tables.symbol_text.at(sym, 3) = work.record.category;
    if (work.open_error != 0) {
        reportOpenFailure(out, GuardPlace::symbol_loop, work.record.symb, work.open_error);
        return;
    }
    // The kept output comes before any fault report or rethrown failure, as it would have if
    // written at once. The column is set by hand because replay writes to the console directly,
    // past `out`.
    if (work.lines_kept) {
        work.kept.replay(*out.console);
        out.column = work.end_column;
    }
    if (work.fault) {
        if (work.failure) std::rethrow_exception(work.failure);
        reportSkippedFile(out, GuardPlace::symbol_loop, work.record.symb, faultText(work.fault));
        return;
    }
    // A symbol whose run failed leaves what it had done, as the end of the program finds it.
    if (work.row.symbols.upper() >= 1) storeValues(run, work);
    if (work.failure) std::rethrow_exception(work.failure);
    // Reached only by a symbol stored without failure, so the filled slots have no gaps.
    state.sym = checked16(state.sym + 1);
}
