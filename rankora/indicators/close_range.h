// Where the last close stands against the highest and the lowest close of a window of
// whole months of 21 bars: the percent distance from each, their dates and ages, and the
// position of the close inside the range.
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "rankora/tables/run_tables.h"

struct CloseRangeResult {
    int16_t range_bars = 0;  // the window in bars
    float hh_pct = 0;        // last close against the highest close; 10.0 when that is 0
    float ll_pct = 0;        // last close against the lowest close; 10.0 when that is 0
    int16_t range_pos = 0;   // percent position of the close in the range; 1000 when flat
    int16_t bars_since_hh = 0, bars_since_ll = 0;
    double hh_date = 0, ll_date = 0;  // precise date numbers; 0 when no bar was found
};

// The window: 21 x range_months bars, lowered 21 bars at a time while longer than the
// history, but not below 21. With at least 21 bars and range_months of at least 1 this is
// the largest multiple of 21 within both; otherwise it is 21 (longer than the history) or
// a number below 1, which the searches take as 1.
int16_t rangeWindow(int16_t range_months, int16_t last_bar);

// The close range of the symbol in `history` at its last bar. A window of 21 bars longer
// than the history (fewer than 21 bars and range_months 2 or more) finds no extreme: both
// extremes are 0 (percents 10.0, position 1000), both ages 0 and both dates 0, and each of
// the two dated searches sounds the bell. With range_months 1 or less the window of such a
// history is the last bar alone.
CloseRangeResult computeCloseRange(ConsoleOut& out, const PriceHistory& history,
                                   const IndicatorSettings& settings);

void storeCloseRange(RunTables& tables, int16_t sym, const CloseRangeResult& result);
