// The report with its symbol groups formed by several threads: a stretch of ranked positions
// at a time, each from the layout the positions before it leave, written in rank order. The
// bytes are those of the report formed by one thread; a failure is the one the first failing
// group gives.
#pragma once

#include "common/text_out.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

void writeReportAhead(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
                      const RunTables& tables, int jobs);
