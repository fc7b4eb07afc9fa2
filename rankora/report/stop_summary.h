// The last lines of the report: the share of LONG trailing stops and the excluded
// categories again.
#pragma once

#include "common/text_out.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// Counts the LONG and SHRT sides of symbols 1 to symbol_count, leaving out those whose
// CATEGORY ends with "-", and writes the LONG percent.
void writeStopSummary(ReportOut& out, const RunState& run, const RunTables& tables);
