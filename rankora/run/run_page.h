// The page of a run (HTML), written beside its report in OUT.
#pragma once

#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// Makes the run keep the chart bars of its symbols for the page, with the daily average of
// the sort column; call once the run tables are sized and the sort column is chosen.
void keepRunCharts(RunTables& tables, const RunState& state);

// Writes OUT/<report name without extension>.html whole or not at all; a failure ends the
// program with its error, naming the file. The symbols must be ranked.
void writeRunPage(const RunState& state, const IndicatorSettings& settings,
                  const RunTables& tables);
