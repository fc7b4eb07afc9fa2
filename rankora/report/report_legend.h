// The lines after the symbol groups: what the codes mean, the settings in force after the
// run, the BUY and SELL totals of every column, the excluded categories and the reminders.
#pragma once

#include <cstdint>
#include <string>

#include "common/text_out.h"
#include "rankora/report/report_layout.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// The share of `part` in `part + other` in percent, rounded half up to one decimal;
// 0 when both are 0.
float sharePercent(int16_t part, int16_t other);

// The multiplier text of the MACD column averages: kind 0 (EWMA) names its multipliers or
// gives the trimmed number (".6"); any other kind (EMA with K) names its own or gives the
// number text with its sign position and " K" (" 2 K").
std::string macdMultiplierText(int16_t kind, float multiplier);

// "[ NOT INCLUDED: " and every excluded category followed by ", ", then " ]", at tab 5;
// nothing when no category was excluded.
void writeNotIncludedLine(ReportOut& out, const RunTables& tables);

// Writes the legend and the settings echo; `layout` is as the last symbol group left it
// (its old_count is printed, and its averaging texts carry over to a kind it does not know).
void writeReportLegend(ReportOut& out, ReportLayout& layout, const RunState& run,
                       const IndicatorSettings& settings, const RunTables& tables);
