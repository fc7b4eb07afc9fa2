#include "rankora/report/export_csv.h"

#include <charconv>
#include <system_error>

#include "common/number_text.h"
#include "rankora/report/report_layout.h"

namespace {

struct Row {
    std::string text;

    void add(const std::string& field) {
        if (!text.empty()) text += ',';
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            text += field;
            return;
        }
        text += '"';
        for (char c : field) {
            if (c == '"') text += '"';
            text += c;
        }
        text += '"';
    }
    void add(const char* field) { add(std::string(field)); }
    void add(float value) {
        requireWritableNumber(value);
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        add(std::string(buffer, result.ptr));
    }
    void add(double value) {
        requireWritableNumber(value);
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        add(std::string(buffer, result.ptr));
    }
    void add(int16_t value) { add(std::to_string(value)); }
    void add(int value) { add(std::to_string(value)); }
};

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
    row.add(cell.channel_state_col);
}

void addSymbolValues(Row& row, const SymbolResults& symbol) {
    row.add(symbol.last_close);
    row.add(symbol.roc_1);
    row.add(symbol.roc_3);
    row.add(symbol.last_volume);
    row.add(symbol.avg_volume);
    row.add(symbol.range_bars);
    row.add(symbol.hh_pct);
    row.add(symbol.ll_pct);
    row.add(symbol.range_pos);
    row.add(symbol.bars_since_hh);
    row.add(symbol.bars_since_ll);
    row.add(symbol.hh_date);
    row.add(symbol.ll_date);
    row.add(symbol.rsi_signal);
    row.add(symbol.rsi_diff);
    row.add(symbol.macd_pct);
    row.add(symbol.macd_dir);
    row.add(symbol.channel_state_a);
    row.add(symbol.channel_state_b);
    row.add(symbol.ts_side);
    row.add(symbol.ts_stop);
    row.add(symbol.ts_total);
    row.add(symbol.ts_bars);
    row.add(symbol.ts_turn_bars);
    row.add(symbol.ts_delta);
    row.add(symbol.ts_run_pct);
    for (int k = 1; k <= 8; ++k)
        row.add(symbol.ma_pct[k]);
    for (int k = 1; k <= 6; ++k)
        row.add(symbol.bb_pct[k]);
    for (int k = 1; k <= 6; ++k)
        row.add(symbol.bb_pct_prev[k]);
}

}  // namespace

namespace {

Row headerRow() {
    Row header;
    for (const char* name : {"symbol", "description", "category", "rank", "column", "label"})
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

// The row of the symbol in `slot`, ranked `rank`, for its column `col`.
Row valueRow(const RunTables& tables, int rank, int16_t slot, int col) {
    Row row;
    row.add(tables.symbol_text.at(slot, 1));
    row.add(tables.symbol_text.at(slot, 2));
    row.add(tables.symbol_text.at(slot, 3));
    row.add(rank);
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
    int processed = state.sym - 1;
    int active = activeColumnCount(settings);
    for (int rank = 1; rank <= processed; ++rank) {
        int16_t slot = tables.symbols[rank].sort_index;
        for (int col = 1; col <= active; ++col)
            writeRow(out, valueRow(tables, rank, slot, col));
    }
}

std::string exportText(const RunState& state, const IndicatorSettings& settings,
                       const RunTables& tables) {
    ReportOut out;
    writeExport(out, state, settings, tables);
    return out.text;
}

std::string exportFileName(const std::string& report_name) {
    size_t dot = report_name.rfind('.');
    std::string stem =
        dot == std::string::npos || dot == 0 ? report_name : report_name.substr(0, dot);
    std::string name = stem + ".csv";
    // A report that is itself named .csv keeps its name: the export goes beside it.
    auto upper = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return text;
    };
    if (upper(name) == upper(report_name)) name = report_name + ".csv";
    return name;
}
