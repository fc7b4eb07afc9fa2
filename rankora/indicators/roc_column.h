// The rate of change of a column: the percent change of the close over the column period,
// with its signal line, the simple average of the change over the column's signal period.
#pragma once

#include <cstdint>

#include "rankora/indicators/signal_line.h"
#include "rankora/tables/run_tables.h"

// The percent change over n bars at `bar`, its average over the last s bars and the
// distance. Needs n + 1 bars (otherwise all 0 and s unchanged); with fewer than n + s bars
// the signal period s is lowered to 1 in the caller's variable. Periods below 1 are raised
// to 1. A change from a close of 0 is 0.
SignalLine roc_kernel(int16_t& n, int16_t& s, const Series& close, int16_t bar);

struct RocResult {
    float roc = 0;       // the change or its signal line, as the settings choose
    float roc_diff = 0;  // change minus signal line
};

// The rate of change of the symbol in `history` (at its last bar) over the column period;
// a column period of 1 is the change from the previous close. The column's signal period is
// changed in place where the kernel lowers or raises it. A column period longer than the
// history gives zeros.
RocResult computeRocColumn(const PriceHistory& history, const IndicatorSettings& settings,
                           ColumnSpec& column);

void storeRocColumn(RunTables& tables, int16_t sym, int16_t col, const RocResult& result);
