// The stochastic oscillator of a column: where the close stands in the range of the highs
// and lows of the last n bars (0 at the lowest low, 100 at the highest high, not clipped),
// smoothed over q consecutive windows (%K) and averaged once more over r values of %K (%D).
#pragma once

#include <cstdint>

#include "rankora/tables/run_tables.h"

// The raw stochastic of the n bars ending at bar e: the highest high starts at 0 and the
// lowest low at 1000000, each replaced only by a strictly higher (lower) price; a range of
// exactly 0 counts as 0.000001.
float rawStochastic(const PriceHistory& history, int16_t n, int16_t e);

struct StochasticLines {
    float k = 0;           // %K: the mean of the raw values of the q windows ending at `bar`
    float d = 0;           // %D: the mean of the r values of %K ending at `bar`
    float difference = 0;  // %K - %D
};

// %K and %D at `bar`. The periods n, q and r below 1 are raised to 1 first (handed back);
// when the oldest window would start before bar 0 (bar - q - r + 3 < n) everything is 0.
StochasticLines stochastic_kernel(int16_t& n, int16_t& q, int16_t& r, const PriceHistory& history,
                                  int16_t bar);

struct StochasticColumnResult {
    float stoc = 0;       // %K
    float stoc_diff = 0;  // %K - %D
};

// The stochastic of one column at the symbol's last bar over the column period PERIOD_BARS
// x DAYS_PER_BAR, with q and r the column's second and third STOC periods; 0 and 0 for a
// period of 1 or a period longer than the history. A second or third period below 1 is
// raised to 1 in the column and stays so for the rest of the run.
StochasticColumnResult computeStochasticColumn(const PriceHistory& history, ColumnSpec& column);

void storeStochasticColumn(RunTables& tables, int16_t sym, int16_t col,
                           const StochasticColumnResult& result);
