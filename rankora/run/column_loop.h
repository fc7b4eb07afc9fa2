// The column loop of one symbol and the values computed once per symbol.
#pragma once

#include "common/text_out.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// For every column up to the first one with PERIOD_BARS 0, the column pass; while the
// first column is computed, the once-per-symbol values; after the loop the trailing stop.
void runColumnLoop(ConsoleOut& out, PriceHistory& history, IndicatorSettings& settings,
                   RunTables& tables, RunState& state);
