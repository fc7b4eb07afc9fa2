// Ranking the processed symbols and writing the report file into OUT.
#pragma once

#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// Ends the program, with the message the report step would give, when OUT is missing, is
// no directory or takes no new file, or when the report name is a directory there. Run
// before the first price file is read, so a run never works for a report it cannot write.
void checkReportDirectory(const RunState& state);

// Ranks the symbols and writes the report whole: into a temporary file in OUT, renamed
// over OUT/report_name once complete. A failure ends the program with a message naming
// it, removes the temporary file and leaves an earlier report of that name untouched.
void writeRunReport(RunState& state, const IndicatorSettings& settings, RunTables& tables);
