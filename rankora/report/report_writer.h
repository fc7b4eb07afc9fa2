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

// The same report in parts: the head (the lines before the groups, and the layout the groups
// start from), the groups of the ranked positions `first` to `last`, and the tail after the
// last group. The groups of a stretch of positions can be formed apart from the ones before
// it, from a layout that countSymbolGroups has taken past the positions before.
ReportLayout writeReportHead(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
                             const RunTables& tables);
void writeSymbolGroups(ReportOut& out, ReportLayout& layout, const RunState& run,
                       const IndicatorSettings& settings, const RunTables& tables, int16_t first,
                       int16_t last);
void countSymbolGroups(ReportLayout& layout, const RunState& run, const RunTables& tables,
                       int16_t first, int16_t last);
void writeReportTail(ReportOut& out, ReportLayout& layout, const RunState& run,
                     const IndicatorSettings& settings, const RunTables& tables);
// The number of groups: the ranked positions 1 to sym - 1.
int16_t reportGroupCount(const RunState& run);
