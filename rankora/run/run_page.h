// The page of a run (HTML) needs the chart bars of its symbols, kept while each is computed.
#pragma once

#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// Makes the run keep the chart bars of its symbols for the page, with the daily average of
// the sort column; call once the run tables are sized and the sort column is chosen.
void keepRunCharts(RunTables& tables, RunState& state);
