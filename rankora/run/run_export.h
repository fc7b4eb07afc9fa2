// The CSV export of a run, written beside its report in OUT.
#pragma once

#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// Writes OUT/<report name without extension>.csv whole or not at all; a failure ends the
// program with its error, naming the file. The symbols must be ranked.
void writeRunExport(const RunState& state, const IndicatorSettings& settings,
                    const RunTables& tables);
