// The regression of a column: a least-squares straight line through the closes of the last
// column-period bars. RGR is the rise of the line over the window (TOTAL) or its slope
// relative to the mean close scaled to AVG_DAYS days (BAR AVG); SD is the relative distance
// of the last close from the line against twice the standard deviation of the relative
// distances of the window's closes; RF is the position of the last close inside the band
// as wide as the largest earlier deviation on the same side.
#pragma once

#include <cstdint>

#include "rankora/tables/run_tables.h"

// The fitted line of a window and what is derived from it.
struct RegressionFit {
    float rise = 0;       // Q: (L(last) - L(first)) / L(first)
    float slope = 0;      // s: slope / mean close, with the sign of the slope
    float channel = 0;    // RF: the last close's relative distance / the channel half-width
    float deviation = 0;  // SD: the last close's relative distance / 2 standard deviations
};

// Fits the line to the n closes ending at `bar`, the bar number as abscissa. The sums, the
// slope, the intercept, the mean close and the line values are kept in double: on a history
// of thousands of bars single-precision sums lose the slope. Everything derived from them is
// rounded to single. Every value is 0 when n exceeds `bar` or n is below 2 (no line). A
// quotient by a line value of 0, or by a close of 0 at the largest deviation, is 0.
RegressionFit regression_fit(int16_t n, const Series& close, int16_t bar);

struct RegressionResult {
    float rgr = 0;     // percent, TOTAL or BAR AVG
    float rgr_sd = 0;  // SD
    float rgr_rf = 0;  // RF
};

// The regression of the symbol in `history` (at its last bar) over the column period
// PERIOD_BARS x DAYS_PER_BAR; a column period of 1 fits no line and gives 0, 0, 0.
RegressionResult computeRegression(const PriceHistory& history, const IndicatorSettings& settings,
                                   const ColumnSpec& column);

// Stores the results of symbol `sym` in column `col`.
void storeRegression(RunTables& tables, int16_t sym, int16_t col, const RegressionResult& result);
