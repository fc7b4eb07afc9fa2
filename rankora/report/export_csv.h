// Every value of a run as comma-separated text, one row per symbol and computed column in
// rank order, for spreadsheets and charts.
#pragma once

#include <string>

#include "common/text_out.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// The export of a ranked run: a header row, then one row per symbol (in rank order) and
// column (the columns before the first with PERIOD_BARS 0). Numbers are written with the
// shortest text that reads back to the same value; texts are quoted when they hold a
// comma, a double quote or a line end. Lines end with carriage return and line feed.
// Each row is written to `out` as soon as it is formed.
void writeExport(ReportOut& out, const RunState& state, const IndicatorSettings& settings,
                 const RunTables& tables);
// The same export as one text.
std::string exportText(const RunState& state, const IndicatorSettings& settings,
                       const RunTables& tables);

// The export's file name for a report name: the name without its extension, then ".csv".
std::string exportFileName(const std::string& report_name);
