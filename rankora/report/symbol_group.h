// The eleven rows of a symbol group and the marker or period line that follows it.
#pragma once

#include <cstdint>
#include <string>

#include "common/text_out.h"
#include "rankora/report/report_layout.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// A volume in thousands with " K", or in millions with " M" from 1000 thousands on, with
// three decimals.
void writeVolumeText(ReportOut& out, float volume);

// The last close with two decimals, as row 3 shows it after "CLOSE= ".
void writeLastClose(ReportOut& out, const SymbolResults& symbol);

// The RANK field of row 1: for a symbol with a signal text in the sort column, its place
// among the signal_total symbols with signals as a percent from 100 down to 0 (100 when
// only one symbol counts); "  --" for a symbol without one, which is not counted.
void writeRankPercent(ReportOut& out, ReportLayout& layout, const std::string& signal_text);

// The period line: each active column's period in days under its cells.
void writePeriodLine(ReportOut& out, ReportLayout& layout, const IndicatorSettings& settings);

// The marker line: "#" under the sorted column, or at the trailing-stop or RSI field for
// the sort types that rank on them.
void writeMarkerLine(ReportOut& out, const ReportLayout& layout, const RunState& run);

// Counts the group and writes the marker line after odd groups, the period line after
// even ones.
void writeExtraLine(ReportOut& out, ReportLayout& layout, const RunState& run,
                    const IndicatorSettings& settings);

// Writes the group of the symbol at ranked position `rank` and its extra line.
void writeSymbolGroup(ReportOut& out, ReportLayout& layout, const RunState& run,
                      const IndicatorSettings& settings, const RunTables& tables, int16_t rank);

// Counts the group of the symbol at ranked position `rank` as writing it would (the old
// symbols, the ranked ones, the groups), without writing it.
void countSymbolGroup(ReportLayout& layout, const RunState& run, const RunTables& tables,
                      int16_t rank);
