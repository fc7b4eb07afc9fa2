// The efficiency ratio of a column: the net change of close over the column period divided
// by the sum of the absolute day-to-day changes, in percent (-100 a straight fall, 100 a
// straight rise), with its signal line, the simple average of the ratio over the column's
// signal period.
#pragma once

#include <cstdint>

#include "rankora/indicators/signal_line.h"
#include "rankora/tables/run_tables.h"

// The ratio over n bars at `bar`, its average over the last s bars and the distance. Needs
// n + 1 bars (otherwise all 0 and s unchanged); with fewer than n + s bars the signal period
// s is lowered to 1 in the caller's variable. Periods below 1 are raised to 1. A window
// without any change gives a ratio of 0.
SignalLine efficiency_ratio(int16_t& n, int16_t& s, const Series& close, int16_t bar);

struct EfficiencyResult {
    float eff = 0;       // the ratio or its signal line, as the settings choose
    float eff_diff = 0;  // ratio minus signal line
};

// The efficiency ratio of the symbol in `history` (at its last bar) over the column period.
// The column's signal period is changed in place where the ratio lowers or raises it, and
// so holds for the indicators after it and for the later symbols of the run. A column
// period of 1, or one longer than the history, gives zeros.
EfficiencyResult computeEfficiencyRatio(const PriceHistory& history,
                                        const IndicatorSettings& settings, ColumnSpec& column);

void storeEfficiencyRatio(RunTables& tables, int16_t sym, int16_t col,
                          const EfficiencyResult& result);
