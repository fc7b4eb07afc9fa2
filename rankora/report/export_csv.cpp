/*
 * Builds the comma-separated export of a ranked run. writeExport writes the header row, then goes
 * through the ranks, finds the symbol slot behind each rank and writes a row for each active
 * column; the symbol's own values repeat on all of its rows. Row joins the fields and deals with
 * quoting and empty values. Header names and values are tied by position alone, so a field added,
 * dropped or moved in one must be changed at the same place in the other. One ReportLayout is
 * carried through all the ranks, which therefore have to be taken in order.
 */
#include "rankora/report/export_csv.h"

#include <charconv>
#include <system_error>

#include "common/calendar.h"
#include "common/number_text.h"
#include "rankora/report/companion_name.h"
#include "rankora/report/report_header.h"
#include "rankora/report/report_layout.h"
#include "rankora/report/symbol_group.h"

namespace {

// One line of the export, built field by field from left to right. A comma is added only once the
// text holds something, so the first field has to be non-empty to keep its place; later fields may
// be empty.
struct Row {
    std::string text;

    void add(const std::string& field) {
        if (!text.empty()) text += ',';
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            text += field;
            return;
        }
        text += '"';
        // A quote inside a quoted field is doubled, so the text A"B,C is written as "A""B,C".
        for (char c : field) {
            if (c == '"') text += '"';
            text += c;
        }
        text += '"';
    }
    void add(const char* field) { add(std::string(field)); }
    // Floats have their own overload because the shortest text depends on the type: 0.1f gives 0.1
    // here, but widened to double it would give 0.10000000149011612.
    void add(float value) {
        // to_chars does not refuse a NaN or an infinity but writes it as a word, so the number has
        // to pass this check before the conversion.
        requireWritableNumber(value);
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        add(std::string(buffer, result.ptr));
    }
    void add(double value) {
        requireWritableNumber(value);
        // The shortest form of a double needs at most 24 characters, as in
        // -1.7976931348623157e+308, so the buffer cannot run out and result.ec is not looked at.
        // to_chars adds no terminating zero; result.ptr marks the end of the text.
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        add(std::string(buffer, result.ptr));
    }
    void add(int16_t value) { add(std::to_string(value)); }
    void add(int value) { add(std::to_string(value)); }
    // An empty field where the value is the marker of "no value".
    template <class T>
    void addUnless(T value, T no_value) {
        // The comparison is exact, so a marker has to arrive here unrounded. Both arguments share
        // the type T, which is why the marker constants are declared with the type of the field
        // they are compared with; a plain int beside an int16_t field would not compile.
        if (value == no_value)
            add("");
        else
            add(value);
    }
    // The caller decides whether there is a date, since the number itself is not tested for a
    // marker. Without one the number is not checked or converted at all.
    void addDate(double date_number, bool present) {
        if (!present) {
            add("");
            return;
        }
        requireWritableNumber(date_number);
        add(isoDateText(dateTextOfNumber(date_number)));
    }
};

// The markers the results carry for a value that could not be formed.
constexpr float kNoAverage = -1000;     // a percent against an average of 0
constexpr float kNoExtreme = 10.0f;     // a percent against a highest or lowest close of 0
constexpr int16_t kFlatRange = 1000;    // the range position of a flat range
constexpr float kNoBreakout = -1;       // a channel without any breakout
constexpr float kNoEarlierAverage = 0;  // a percent against the average of two days before

// The order must match addColumnValues entry by entry. Some names differ from the members they
// stand for: "macd" is macd_col and "rsi" is rsi_col.
const char* const kColumnFields[] = {"roc_w",
                                     "ma_w",
                                     "trend_dir",
                                     "ma_w_cross",
                                     "ma_w_cross_signed",
                                     "signal",
                                     "rgr",
                                     "rgr_sd",
                                     "rgr_rf",
                                     "macd",
                                     "macd_dir",
                                     "macd_cross",
                                     "macd_cross_signed",
                                     "eff",
                                     "eff_diff",
                                     "dmi",
                                     "dmi_diff",
                                     "rsi",
                                     "rsi_diff",
                                     "roc",
                                     "roc_diff",
                                     "stoc",
                                     "stoc_diff",
                                     "mfi",
                                     "mfi_diff",
                                     "channel_state"};

// The order must match the start of addSymbolValues; the numbered ma_pct and bb_pct names follow
// in headerRow. "rsi_signal_diff" heads rsi_diff and "macd_pct_dir" heads macd_dir.
const char* const kSymbolFields[] = {
    "last_close",    "roc_1",        "roc_3",           "last_volume",     "avg_volume",
    "range_bars",    "hh_pct",       "ll_pct",          "range_pos",       "bars_since_hh",
    "bars_since_ll", "hh_date",      "ll_date",         "rsi_signal",      "rsi_signal_diff",
    "macd_pct",      "macd_pct_dir", "channel_state_a", "channel_state_b", "ts_side",
    "ts_stop",       "ts_total",     "ts_bars",         "ts_turn_bars",    "ts_delta",
    "ts_run_pct"};

void addColumnValues(Row& row, const CellResults& cell, const std::string& signal) {
    row.add(cell.roc_w);
    row.add(cell.ma_w);
    row.add(cell.trend_dir);
    row.add(cell.ma_w_cross);
    row.add(cell.ma_w_cross_signed);
    row.add(signal);
    row.add(cell.rgr);
    row.add(cell.rgr_sd);
    row.add(cell.rgr_rf);
    row.add(cell.macd_col);
    row.add(cell.macd_col_dir);
    row.add(cell.macd_cross);
    row.add(cell.macd_cross_signed);
    row.add(cell.eff);
    row.add(cell.eff_diff);
    row.add(cell.dmi);
    row.add(cell.dmi_diff);
    row.add(cell.rsi_col);
    row.add(cell.rsi_col_diff);
    row.add(cell.roc);
    row.add(cell.roc_diff);
    row.add(cell.stoc);
    row.add(cell.stoc_diff);
    row.add(cell.mfi);
    row.add(cell.mfi_diff);
    // -1 means that the channel had no breakout, so the field stays empty instead of showing a
    // number that looks like a state.
    row.addUnless(cell.channel_state_col, kNoBreakout);
}

void addSymbolValues(Row& row, const SymbolResults& symbol) {
    row.add(symbol.last_close);
    row.add(symbol.roc_1);
    row.add(symbol.roc_3);
    row.add(symbol.last_volume);
    row.add(symbol.avg_volume);
    row.add(symbol.range_bars);
    row.addUnless(symbol.hh_pct, kNoExtreme);
    row.addUnless(symbol.ll_pct, kNoExtreme);
    row.addUnless(symbol.range_pos, kFlatRange);
    row.add(symbol.bars_since_hh);
    row.add(symbol.bars_since_ll);
    // Whether a date exists is read from the percent beside it: where hh_pct or ll_pct carries its
    // marker, the matching date is left empty as well.
    row.addDate(symbol.hh_date, symbol.hh_pct != kNoExtreme);
    row.addDate(symbol.ll_date, symbol.ll_pct != kNoExtreme);
    row.add(symbol.rsi_signal);
    row.add(symbol.rsi_diff);
    row.add(symbol.macd_pct);
    row.add(symbol.macd_dir);
    row.addUnless(symbol.channel_state_a, kNoBreakout);
    row.addUnless(symbol.channel_state_b, kNoBreakout);
    row.add(symbol.ts_side);
    row.add(symbol.ts_stop);
    row.add(symbol.ts_total);
    row.add(symbol.ts_bars);
    row.add(symbol.ts_turn_bars);
    row.add(symbol.ts_delta);
    row.add(symbol.ts_run_pct);
    // These arrays are used from index 1, and the limits 8, 6 and 6 must stay the same as in
    // headerRow, or the header and the values no longer line up.
    for (int k = 1; k <= 8; ++k)
        row.addUnless(symbol.ma_pct[k], kNoAverage);
    for (int k = 1; k <= 6; ++k)
        row.addUnless(symbol.bb_pct[k], kNoAverage);
    for (int k = 1; k <= 6; ++k) {
        // The earlier percent has two reasons to be empty: the current one carries its marker of
        // -1000, or the earlier one is 0. The field is added in either case, so the later columns
        // keep their places.
        if (symbol.bb_pct[k] == kNoAverage)
            row.add("");
        else
            row.addUnless(symbol.bb_pct_prev[k], kNoEarlierAverage);
    }
}

// The RANK percent of the report for the symbol at the next ranked position; empty where
// the report shows "--".
std::string rankPercentText(ReportLayout& layout, const std::string& signal_text) {
    // The report's own writer fills a scratch output, so the export shows the percent exactly as
    // the report does. Leading blanks are cut off, and a text of blanks alone becomes an empty
    // field.
    ReportOut out;
    writeRankPercent(out, layout, signal_text);
    size_t first = out.text.find_first_not_of(' ');
    std::string text = first == std::string::npos ? "" : out.text.substr(first);
    return text == "--" ? "" : text;
}

}  // namespace

namespace {

Row headerRow() {
    Row header;
    for (const char* name : {"run", "data_date", "symbol", "description", "category", "rank",
                             "rank_pct", "column", "label"})
        header.add(name);
    for (const char* name : kColumnFields)
        header.add(name);
    for (const char* name : kSymbolFields)
        header.add(name);
    for (int k = 1; k <= 8; ++k)
        header.add("ma_pct_" + std::to_string(k));
    for (int k = 1; k <= 6; ++k)
        header.add("bb_pct_" + std::to_string(k));
    for (int k = 1; k <= 6; ++k)
        header.add("bb_pct_prev_" + std::to_string(k));
    return header;
}

// What every row of a ranked symbol starts with besides its own texts.
struct RowPlace {
    // The strings are held by reference, so a RowPlace must not outlive them. writeExport builds
    // one as a temporary for a single valueRow call.
    const std::string& run_name;
    const std::string& data_date;
    int rank;
    const std::string& rank_pct;
};

// The row of the symbol in `slot` at its place in the ranking, for its column `col`.
Row valueRow(const RunTables& tables, const RowPlace& place, int16_t slot, int col) {
    Row row;
    row.add(place.run_name);
    row.add(place.data_date);
    // Texts 1 to 3 of a slot are symbol, description and category, and the signal texts of the
    // columns follow them. Column 1 therefore has its signal at index 4, and its label sits at the
    // same offset in col_label_tab.
    row.add(tables.symbol_text.at(slot, 1));
    row.add(tables.symbol_text.at(slot, 2));
    row.add(tables.symbol_text.at(slot, 3));
    row.add(place.rank);
    row.add(place.rank_pct);
    row.add(col);
    row.add(tables.col_label_tab[col + 3]);
    addColumnValues(row, tables.cells.at(slot, col), tables.symbol_text.at(slot, col + 3));
    addSymbolValues(row, tables.symbols[slot]);
    return row;
}

void writeRow(ReportOut& out, const Row& row) {
    writeText(out, row.text);
    lineEnd(out);
}

}  // namespace

void writeExport(ReportOut& out, const RunState& state, const IndicatorSettings& settings,
                 const RunTables& tables) {
    writeRow(out, headerRow());
    // state.sym stands one past the last symbol handled, so a value of 1 means no symbols and the
    // export is the header row alone.
    int processed = state.sym - 1;
    int active = activeColumnCount(settings);
    const std::string& run_name = state.symdir_titles[state.symdir_choice];
    const std::string data_date = isoDateText(state.latest_date_text);
    ReportLayout layout;
    layout.signal_total = signalTotal(state, settings);
    for (int rank = 1; rank <= processed; ++rank) {
        // symbols is indexed in two ways: by rank for sort_index, and by slot for the results. If
        // symbols[1].sort_index is 7, the rows of rank 1 show the values of symbols[7].
        int16_t slot = tables.symbols[rank].sort_index;
        // Called once per rank, outside the column loop, because a call stands for the next ranked
        // position in the layout. The signal text is that of the sort column, so all rows of a
        // symbol carry the same percent.
        std::string rank_pct =
            rankPercentText(layout, tables.symbol_text.at(slot, state.sort_column + 3));
        for (int col = 1; col <= active; ++col)
            writeRow(out, valueRow(tables, {run_name, data_date, rank, rank_pct}, slot, col));
    }
}

// Holds the whole export in memory before returning it, whereas writeExport hands over its rows
// one at a time.
std::string exportText(const RunState& state, const IndicatorSettings& settings,
                       const RunTables& tables) {
    ReportOut out;
    writeExport(out, state, settings, tables);
    return out.text;
}

// A report already named "R.csv" gets "R.csv.csv", so the export does not replace it.
std::string exportFileName(const std::string& report_name) {
    return companionFileName(report_name, "csv");
}
