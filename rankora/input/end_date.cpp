/*
 * Runs the console dialogue that settles the end date of the run. The date of the price files is
 * split into year, month and day, which stand unless the user chooses to enter others. Both paths
 * end in the same conversion to a date number.
 */
#include "rankora/input/end_date.h"

#include "common/arith.h"
#include "common/calendar.h"
#include "common/numeric_value.h"
#include "platform/clock.h"
#include "rankora/console/console_helpers.h"

namespace {

std::string twoDigits(int value) {
    // Pads a single character only: 7 gives "07", while 12 stays as it is.
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

float askEndDate(ConsoleOut& out, const std::string& csv_end_date_text) {
    pace(out);
    platform::CalendarDay now = platform::today();
    writeText(out, "TODAYS DATE:    ");
    writeText(out,
              twoDigits(now.month) + "-" + twoDigits(now.day) + "-" + std::to_string(now.year));
    lineEnd(out);
    pace(out);
    writeText(out, ".CSV END DATE:  ");
    writeText(out, csv_end_date_text);
    pace(out);
    lineEnd(out);
    pace(out);
    const DateParts& parts = splitDate(csv_end_date_text);
    // Part 1 is the month, part 2 the day and part 3 the year.
    int16_t year = toInt16(numericValue(parts.part[3]));
    int16_t month = toInt16(numericValue(parts.part[1]));
    int16_t day = toInt16(numericValue(parts.part[2]));

    std::string answer = "N";
    lineEnd(out);
    writeText(out, "CHANGE .CSV END DATE (Y/N)?");
    askText(out, answer);
    lineEnd(out);
    // Only the exact texts "N" and "n" skip the entry; "NO" opens it.
    if (answer != "N" && answer != "n") {
        writeText(out, "  ( USE .CSV END DATE OR LESSER )");
        lineEnd(out);
        pace(out);
        writeText(out, "END DATE:");
        lineEnd(out);
        writeText(out, "  ENTER YEAR (####)");
        askNumber(out, year);
        writeText(out, "  ENTER MONTH  (##)");
        askNumber(out, month);
        writeText(out, "  ENTER DAY    (##)");
        askNumber(out, day);
        lineEnd(out);
    }
    lineEnd(out);
    return dateNumberOf(year, month, day);
}
