// Downloaded price histories: the CSV files that price sources deliver, read into one row
// per trading day, oldest first.
//
// The first line names the columns (Date, Open, High, Low, Close, Adj Close, Volume in any
// order and case; Price or Last for a file of closes only), or it is already a data line and
// the columns are those of a price file: date, open, high, low, close, volume. Fields are
// separated by commas, semicolons or tabs, as the first line shows; a field may be quoted.
// With a separator other than the comma, a decimal comma reads as a point ("12,5").
// Rows whose date cannot be read, whose prices are missing (empty, null, NaN, n/a, -) or are
// not numbers are left out and counted; of a day given twice the later line is kept. A file
// of closes only gets open = high = low = close (and volume 0 without a Volume column). With
// `adjusted` the open, high, low and close of every row are scaled by its Adj Close / Close.
// Dates written A/B/YYYY take the day-month order that a day above 12 shows; a file whose
// dates show none, or both, is refused unless the settings give the order, and settings that
// the dates contradict are refused too.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar.h"

struct ImportRow {
    int key = 0;  // year * 10000 + month * 100 + day: the order of the days
    CalendarDate day;
    float open = 0, high = 0, low = 0, close = 0;
    double volume = 0;
    int line = 0;  // line number in the file read
};

// Why a row was left out.
enum class LeftOut { no_date, missing_value, not_a_number, too_few_fields, zero_close, day_twice };
constexpr size_t kLeftOutReasons = 6;
// "unreadable date", "missing value", ... as the summary names them.
const char* leftOutName(LeftOut reason);

struct LeftOutCount {
    int rows = 0;
    int first_line = 0;
};

enum class DayMonthOrder { from_file, day_first, month_first };

struct ReadSettings {
    bool adjusted = false;
    DayMonthOrder order = DayMonthOrder::from_file;
};

struct DownloadRead {
    std::vector<ImportRow> rows;  // oldest first, one per day
    int rows_read = 0;            // data lines, blank lines not counted
    std::array<LeftOutCount, kLeftOutReasons> left_out{};
    bool newest_first = false;
    bool close_only = false;
    std::string refusal;  // why the file cannot be imported at all; empty when it can
};

DownloadRead readDownload(std::string_view contents, const ReadSettings& settings);
