// The tables of a run: per bar, per symbol, per column and per symbol and column.
// Every table is indexed from 0 (slot 0 holds no data); an index outside a table is the
// fatal error 9 (subscript out of range), never a memory fault.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fatal.h"

// A table indexed 0 to its upper bound.
template <class T>
struct Table {
    std::vector<T> items;

    // Creates the table anew for indices 0 to upper, every element zero or empty.
    void size(int upper) { items.assign(upper < 0 ? 0 : size_t(upper) + 1, T{}); }
    int upper() const { return int(items.size()) - 1; }
    T& operator[](int i) {
        if (i < 0 || i >= int(items.size())) fatalError(kSubscriptOutOfRange);
        return items[size_t(i)];
    }
    const T& operator[](int i) const {
        if (i < 0 || i >= int(items.size())) fatalError(kSubscriptOutOfRange);
        return items[size_t(i)];
    }
    bool operator==(const Table&) const = default;
};

// A table indexed by two numbers, each from 0 to its upper bound.
template <class T>
struct Table2 {
    std::vector<T> items;
    int rows = 0;
    int columns = 0;

    void size(int upper_row, int upper_column) {
        rows = upper_row < 0 ? 0 : upper_row + 1;
        columns = upper_column < 0 ? 0 : upper_column + 1;
        items.assign(size_t(rows) * size_t(columns), T{});
    }
    T& at(int row, int column) {
        if (row < 0 || row >= rows || column < 0 || column >= columns)
            fatalError(kSubscriptOutOfRange);
        return items[size_t(row) * size_t(columns) + size_t(column)];
    }
    const T& at(int row, int column) const {
        if (row < 0 || row >= rows || column < 0 || column >= columns)
            fatalError(kSubscriptOutOfRange);
        return items[size_t(row) * size_t(columns) + size_t(column)];
    }
};

// A short list of fixed length, indexed 0 to N - 1.
template <class T, int N>
struct FixedList {
    std::array<T, N> items{};
    T& operator[](int i) {
        if (i < 0 || i >= N) fatalError(kSubscriptOutOfRange);
        return items[size_t(i)];
    }
    const T& operator[](int i) const {
        if (i < 0 || i >= N) fatalError(kSubscriptOutOfRange);
        return items[size_t(i)];
    }
    bool operator==(const FixedList&) const = default;
};

// A series of singles indexed by bar (or grouped bar); element 0 holds 0.
using Series = Table<float>;

// The price history of the symbol being processed.
struct PriceHistory {
    int16_t bar_capacity = 0;     // number of lines of the price file plus 1
    int16_t last_bar = 0;         // number of bars loaded
    Table<std::string> bar_date;  // MM/DD/YYYY
    Series bar_open, bar_high, bar_low, bar_close, bar_volume;
    Series atr_ratio;  // ATR(20) at the bar / close of the bar
    Series ts_close;   // smoothed close of the trailing stop
    // Every bar after this one is zero and empty in every table (bar 0 always is). Only
    // sizePriceHistoryForLoad and the load rely on it; 32767 when it is not known.
    int16_t held_bars = 32767;
};

// Sizes every per-bar table for bars 0 to capacity, all zero and empty.
void sizePriceHistory(PriceHistory& history, int16_t capacity);
// Sizes the tables for a load (readPriceFile) that follows at once: the bars up to
// `held_bars` may still hold the previous file's values, which the load overwrites or clears.
void sizePriceHistoryForLoad(PriceHistory& history, int16_t capacity);

// One report column as the settings file defines it, with its per-column tallies.
struct ColumnSpec {
    int16_t period_bars = 0;   // PERIOD_BARS
    int16_t days_per_bar = 0;  // DAYS_PER_BAR
    float multiplier = 0;      // MULTIPLIER
    int16_t ma_type = 0;       // MA_TYPE: 0 EWMA, 1 EMA, 2 SWMA
    int16_t h_period = 0;      // H_PERIOD
    int16_t smoothing = 0;     // SMOOTHING
    int16_t macd_fast_period = 0;
    int16_t signal_period = 0;
    int16_t stoc_period_2 = 0;
    int16_t stoc_period_3 = 0;
    int16_t buy_count = 0;
    int16_t sell_count = 0;
    int16_t excluded_count = 0;
    int record_line = 0;  // the line of the settings file where the column's record starts
    bool operator==(const ColumnSpec&) const = default;
};

// Every value of the indicator settings file.
struct IndicatorSettings {
    int16_t avg_days = 0;
    int16_t roc_total = 0;
    int16_t ma_w_data = 0;
    int16_t quiet = 0;
    int16_t bar_check = 0;
    float bar_check_multiplier = 0;
    int16_t sort_type = 0;  // the default rank sort type of the first run
    float macd_fast_factor = 0;
    float macd_col_multiplier = 0;
    int16_t macd_col_kind = 0;
    std::string ts_type;
    float ts_period = 0;
    float ts_multiplier = 0;
    int16_t ts_vol_smoothing = 0;
    int16_t ts_switch_delay = 0;
    int16_t ts_close_smoothing = 0;
    int16_t channel_period_a = 0;
    int16_t channel_period_b = 0;
    int16_t channel_price = 0;
    int16_t range_months = 0;
    int16_t dmi_smoothing = 0;
    float dmi_multiplier = 0;
    int16_t rsi_smoothing = 0;
    float rsi_multiplier = 0;
    FixedList<int16_t, 7> bb_periods;  // 1 to 6
    float ma_multiplier = 0;
    int16_t ma_kind = 0;
    FixedList<int16_t, 9> ma_periods;  // 1 to 8
    int16_t rsi_period = 0;
    int16_t rsi_signal_period = 0;
    int16_t macd_period_b = 0;
    int16_t macd_period_a = 0;
    float macd_multiplier = 0;
    int16_t macd_kind = 0;
    int16_t volume_period = 0;
    int16_t mfi_kind = 0;
    int16_t hilo_mode = 0;
    float shadow_atr_multiplier = 0;
    int16_t column_count = 0;
    FixedList<int16_t, 5> use_signal_line;  // 1 to 4: RSI, EFF, ROC, DMI
    Table<ColumnSpec> columns;              // 0 to column_count
    bool operator==(const IndicatorSettings&) const = default;
};

// The results of one symbol in one column.
struct CellResults {
    float roc_w = 0, ma_w = 0;
    int16_t ma_w_cross = 0, ma_w_cross_signed = 0, trend_dir = 0;
    float rgr = 0, rgr_rf = 0, rgr_sd = 0;
    float macd_col = 0;
    int16_t macd_col_dir = 0, macd_cross = 0, macd_cross_signed = 0;
    float eff = 0, eff_diff = 0;
    float dmi = 0, dmi_diff = 0;
    float rsi_col = 0, rsi_col_diff = 0;
    float roc = 0, roc_diff = 0;
    float stoc = 0, stoc_diff = 0;
    float mfi = 0, mfi_diff = 0;
    float channel_state_col = 0;
};

// The results computed once per symbol.
struct SymbolResults {
    int16_t range_bars = 0;  // negated for a close-only symbol
    float hh_pct = 0, ll_pct = 0;
    int16_t range_pos = 0, bars_since_hh = 0, bars_since_ll = 0;
    double hh_date = 0, ll_date = 0;
    FixedList<float, 9> ma_pct;       // 1 to 8
    FixedList<float, 7> bb_pct;       // 1 to 6
    FixedList<float, 7> bb_pct_prev;  // 1 to 6
    float last_close = 0, roc_1 = 0, roc_3 = 0;
    float rsi_signal = 0, rsi_diff = 0;
    float macd_pct = 0;
    int16_t macd_dir = 0;
    float last_volume = 0, avg_volume = 0;
    float channel_state_a = 0, channel_state_b = 0;
    std::string ts_side;
    int16_t ts_bars = 0, ts_turn_bars = 0;
    float ts_total = 0, ts_stop = 0, ts_delta = 0, ts_run_pct = 0;
    float sort_key = 0;
    int16_t sort_index = 0;
};

// The last bars of a symbol as its chart on the run's page shows them, oldest first. A value
// that does not exist at a bar (an average or a channel before enough bars, a stop before
// the walk reaches the bar) is 0.
struct ChartBars {
    std::string dates;  // YYYY-MM-DD of every bar, one after the other
    std::vector<float> close;
    std::vector<float> average;       // the sort column's daily moving average
    std::vector<float> stop;          // the trailing-stop level
    std::vector<int8_t> long_side;    // 1 where the stop is on the LONG side
    std::vector<float> channel_high;  // channel A
    std::vector<float> channel_low;
};

// The most bars a chart keeps.
constexpr int kChartBars = 250;

// The tables of one run, sized when the settings file has been read.
struct RunTables {
    // symbol_text(sym, 1..3): SYMB, DESCRIPTION, CATEGORY; (sym, col + 3): signal text.
    Table2<std::string> symbol_text;
    Table<float> sym_last_date;
    Table<SymbolResults> symbols;  // 0 to symbol_count
    Table2<CellResults> cells;     // 0 to symbol_count by 0 to column_count
    // Column label tables, 0 to column_count + 4: labels 1 to 3, columns at column + 3.
    Table<std::string> col_label_tab;
    Table<int16_t> col_period_bars_tab, col_dpb_tab, col_ma_type_tab, col_smoothing_tab;
    Table<float> col_multiplier_tab;
    // Distinct categories of excluded symbols, slots 1 to 7.
    FixedList<std::string, 8> not_included;
    int16_t not_included_next = 1;
    // The chart bars of every symbol, 0 to symbol_count; sized only for a run that writes
    // its page, and empty otherwise. The charts show the average of column chart_column.
    Table<ChartBars> charts;
    int16_t chart_column = 0;
};

// The bytes the per-symbol, per-column and label tables take for symbol_count symbols and
// column_count columns, before any text grows beyond its own object.
unsigned long long runTablesBytes(int16_t symbol_count, int16_t column_count);

// What a run holds at most beside the tables' texts: the run tables, one symbol's history
// at its longest and the piece of an output not yet written (the report and the export are
// written as they are formed, never held whole).
unsigned long long runBytes(int16_t symbol_count, int16_t column_count);

// Ends the program with the fatal error 7 (out of memory) when a run of that size (runBytes)
// is more than the machine can hold (its memory or the limits the process runs under).
void requireRunTablesFit(int16_t symbol_count, int16_t column_count);

// Creates every per-symbol, per-column and label table anew for the run; the settings'
// column table is sized to column_count unless it already is.
void sizeRunTables(RunTables& tables, IndicatorSettings& settings, int16_t symbol_count);
