// The seven header lines of the report: name, sort, data date and the column layout.
#pragma once

#include <cstdint>
#include <string>

#include "common/text_out.h"
#include "rankora/report/report_layout.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// The averaging unit of BAR AVG values: "DAILYIZED", "WEEKLYIZED", "MONTHLYIZED" for 1, 5
// and 21 days, otherwise the number of days and " DAYS".
std::string averagingDaysText(int16_t avg_days);

// The text naming a sort type after " SORTED USING: ".
std::string sortedLabel(const IndicatorSettings& settings, int16_t sort_type);

// The text naming the sort column after " SORTED COLUMN: ": "TRAILING STOP" or the RSI
// periods for the sort types that rank on them, otherwise the column's multiplier text and
// its label.
std::string sortedColumnText(ReportLayout& layout, const RunState& run,
                             const IndicatorSettings& settings, const RunTables& tables);

// The number of symbols that RANK counts: those with a signal in the sort column.
int16_t signalTotal(const RunState& run, const IndicatorSettings& settings);

// The row of each symbol group whose TYPE field is marked for a sort type (0: none).
int16_t markedRow(int16_t sort_type);

// Writes the width, name, sort, sort-column, data, title and rule lines and leaves the
// layout ready for the symbol groups: first block at tab 41, the signal total of the
// sort column, the rank and old-data counters at 0.
void writeReportHeader(ReportOut& out, ReportLayout& layout, const RunState& run,
                       const IndicatorSettings& settings, const RunTables& tables);
