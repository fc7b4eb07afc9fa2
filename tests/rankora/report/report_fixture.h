// A run with its settings and tables as the sort menus and the symbol loop leave them,
// for the report tests, and helpers to read and build report lines.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/text_out.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

struct ReportFixture {
    RunState run;
    IndicatorSettings settings;
    RunTables tables;
};

// column_count columns, the first `active` of them in use (the next one has PERIOD_BARS
// 0, any later one a period again), with their label tables filled:
//   1 EWMA(20) multiplier 0.78 (EMA), 2 EMA(50) 0.5 (WILDER), 3 SWMA(13) 0 (IBD),
//   4 and later EWMA(30) 0 (SMA).
// Data title "TEST FUNDS", date 10/16/2009, ATR(20) x 3.5 trailing stop, PC(20,10),
// RSI(14,9), volume period 50; sort type 2 on column 1; no symbols processed yet.
ReportFixture makeReportFixture(int16_t column_count, int16_t active, int16_t symbol_count);

// Gives symbol slot its SYMB, DESCRIPTION and CATEGORY and the run's latest date.
void addSymbol(ReportFixture& fixture, int16_t slot, const std::string& symb,
               const std::string& description, const std::string& category);

// The lines of a report text; every line must end with carriage return and line feed.
std::vector<std::string> reportLines(const std::string& text);

// A line built from texts at 0-based positions, blank between them and up to `end`.
std::string placed(const std::vector<std::pair<int, std::string>>& pieces, int end = 0);
