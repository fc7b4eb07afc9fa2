// Kernels evaluated at every bar of a history in turn. In the fast form each value follows
// from work done for the bars before it or beside it; the values are those of the kernel
// called afresh at every bar.
#pragma once

#include <cstdint>

#include "rankora/tables/run_tables.h"

// population_stdev(n, series, b) for every bar b from 1 to last (the caller's n unchanged);
// the fast form sums four windows side by side, each in its own order.
Series standardDeviations(int16_t n, const Series& series, int16_t last);

// wilder_atr(n, history, bar) for bars 1, 2, 3, ... in turn. Once the previous bar lies past
// the first n bars, the value follows from the one before it by one step of the recursion; the
// bars up to `bar` must not change between two calls.
struct AtrWalk {
    int16_t bar = 0;  // the bar of `value`; 0 before the first call
    int16_t n = 0;
    float value = 0;
};
float walkedAtr(AtrWalk& walk, int16_t& n, const PriceHistory& history, int16_t bar);
