// The MACD of a column in percent of price: the percent by which the close stands above the
// slow average (the column period) minus the percent by which it stands above the fast one,
// its direction against the previous bar, and how many bars ago the two averages crossed.
#pragma once

#include <cstdint>

#include "rankora/indicators/average_track.h"
#include "rankora/tables/run_tables.h"

// pct(A1) - pct(A2) at `bar`, where A1 and A2 are the averages of close over p1 and p2 bars
// (ema_k with multiplier m when kind is 1, ewma with m for any other kind) and
// pct(A) = (close(bar) / A - 1) * 100, or 0 when A is 0. Periods below 1 are raised to 1.
// With `tracks` the averages are taken from the tracks kept there.
float macd_percent(int16_t& p1, int16_t& p2, float m, int16_t kind, const Series& close,
                   int16_t bar, AverageTracks* tracks = nullptr);

struct MacdResult {
    float macd_col = 0;       // percent at the last bar
    int16_t direction = 0;    // 1, 0, -1 against the bar before
    int16_t crossover = 0;    // bars since the slow and fast averages last crossed, minus 1
    int16_t fast_period = 0;  // the fast period used; 0 when nothing was computed
};

// The MACD of the symbol in `history` (at its last bar) for one column: slow period the
// column period, fast period the column period times the fast factor (halves to even, at
// least 1) or, with a fast factor of exactly 0, the column's own fast period, which is
// raised to 1 in the column when below. The crossover search looks back at most one bar per
// line of the price file, and at most 999 bars. A column period of 1, or one longer than the
// history, gives zeros.
// With `tracks` the averages are taken from the tracks kept there.
MacdResult computeMacdColumn(const PriceHistory& history, const IndicatorSettings& settings,
                             ColumnSpec& column, AverageTracks* tracks = nullptr);

// Stores the results of symbol `sym` in column `col`; the signed crossover count is negative
// while the MACD percent is.
void storeMacdColumn(RunTables& tables, int16_t sym, int16_t col, const MacdResult& result);
