// The three fields right of the TYPE field in rows 1 to 10 of a symbol group: the
// trailing-stop field, the price-channel field and the last field, which ends the line.
// The symbol group moves to each field's position before calling its writer; a field that
// runs past the next position makes that move start a new line.
#pragma once

#include <cstdint>
#include <string>

#include "common/text_out.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// What a field may show: the run, its settings and tables, and the printed symbol's slot.
struct FieldSource {
    const RunState& run;
    const IndicatorSettings& settings;
    const RunTables& tables;
    int16_t slot;
};

// Row 1: the trailing-stop state; row 2: its gain and length; rows 3 to 8: a bull/bear
// average against the close; rows 9 and 10: the distance from the highest and lowest close.
void writeTrailingStopField(ReportOut& out, int16_t row, const FieldSource& source);
// Row 1: the channel states; row 2: the run since the turn; rows 3 to 8: an average pair;
// rows 9 and 10: the dates of the highest and lowest close.
void writeChannelField(ReportOut& out, int16_t row, const FieldSource& source);
// SYMB, DESCRIPTION, the old-data note or CATEGORY, average pairs, RSI, MACD, the range
// position and the ages of the extremes; every last field ends the line.
void writeLastField(ReportOut& out, int16_t row, const FieldSource& source);

// Calendar days from one date number to a later one (negative when it is earlier).
long long calendarDaysBetween(float from, float to);

// Trading days by which a symbol whose last bar is dated `last_date` lags the run's
// newest date: the calendar days after its last date up to the newest, less the Saturdays
// and Sundays among them.
long long barsBehind(float last_date, float latest_date, const std::string& latest_date_text);

// The window of the close range in months, |range_bars| / 21, at least two characters
// (6 reads 06).
std::string monthsText(int16_t range_bars);
