// Ranking the processed symbols and writing the report file into OUT.
#pragma once

#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// Ranks the symbols, creates OUT/report_name (a missing OUT directory or a file that cannot
// be created ends the program with a message naming it) and writes the report.
void writeRunReport(RunState& state, const IndicatorSettings& settings, RunTables& tables);
