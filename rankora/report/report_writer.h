// The report file: the header, one symbol group per ranked position, the legend with the
// settings echo and the trailing-stop summary.
#pragma once

#include "common/text_out.h"
#include "rankora/report/report_layout.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// Writes the report of the ranked symbols 1 to sym - 1 (rankSymbols has filled
// sort_index) and returns the layout state it ended with.
ReportLayout writeReport(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
                         const RunTables& tables);
