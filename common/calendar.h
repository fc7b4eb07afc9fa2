// Dates: splitting date texts, date numbers (year + day of year / 366) and weekdays.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "SATURDAY", "SUNDAY", ..., "FRIDAY", indexed by weekday number 0 to 6.
extern const std::array<const char*, 7> kWeekdayNames;
// Month lengths January to December; February's leap day is added by the user.
extern const std::array<int16_t, 12> kMonthDays;

// The parts of the last date text split. Every call of splitDate works on this one set:
// the parts a text does not supply keep the values of the previous call.
struct DateParts {
    std::array<std::string, 11> part;  // 1 to 10
};

// Splits a date text at every "-" and "/": a part that ends at a separator gets "0" put
// in front when it is shorter than 2 characters; the text after the last separator is the
// last part, unchanged. More than 10 parts is the fatal error 9.
const DateParts& splitDate(const std::string& text);
// For a date text of the plain form M/D/Y (month and day of one or two digits, a year of one
// to four digits, "-" or "/" between them and nothing else): the text MM/DD/Y and its date
// number as dateNumber gives them, with the shared parts set as splitDate sets them. False
// for any other text, and then nothing is changed.
bool plainDate(std::string_view text, std::string& normalised, float& number);
// plainDate with the shared parts left as they are: for a reader that passes many dates and
// sets the parts from the last of them (with plainDate) before anything else reads them.
bool plainDateKeepingParts(std::string_view text, std::string& normalised, float& number);
// Empties the shared parts (for a program start or a test).
void resetDateParts();

// The shared parts belong to the thread that splits the dates. A thread that reads dates
// ahead of the one whose parts count starts a trace: its parts start empty, and the trace
// keeps which parts its dates set and whether a date left one of parts 1 to 3 to the parts
// of the date before (a part no date of the trace had set). Such a reading gives the
// program's result only when repeated on the program's own parts; otherwise applying the
// trace to the program's parts leaves them as the same dates read there would.
struct DatePartsTrace {
    DateParts parts;         // the parts when the trace ended
    unsigned set_parts = 0;  // bit k: part k was set
    bool read_unset = false;
};
void beginDatePartsTrace(DatePartsTrace& trace);
void endDatePartsTrace(DatePartsTrace& trace);
void applyDatePartsTrace(const DatePartsTrace& trace);

// The shared parts and the trace's notes as they are, so that a reading that is dropped
// can leave them as they were before it.
struct DatePartsMark {
    DateParts parts;
    unsigned set_parts = 0;
    bool read_unset = false;
};
DatePartsMark markDateParts();
void returnToDateParts(const DatePartsMark& mark);

// The day number N of a date: INT(275 * M / 9) - INT((M + 9) / 12) * K + (D - 30), with
// K = 1 when the year is divisible by 4 and 2 otherwise; 275 * M is a 16-bit product.
double dayNumber(int16_t year, int16_t month, int16_t day);

// year + N / 366 in single precision, N as dayNumber gives it (not rounded to 16 bits).
float dateNumberOf(int16_t year, int16_t month, int16_t day);

// Year + N / 366 of a date text (month, day, year), N rounded to 16 bits; in single
// precision and in double precision.
float dateNumber(const std::string& text);
double dateNumberDouble(const std::string& text);

// The date text MM/DD/YYYY of a precise date number (year + day of year / 366): the day of
// year is counted off the month lengths, with February's leap day in a year divisible by 4;
// month and day get a leading "0" below 10, the year is not padded. A day of year beyond
// December gives month and day 0. 31 December of a leap year, whose number is the whole
// number of the next year, reads 12/31 of its own year.
std::string dateTextOfNumber(double date_number);

// The date text MM/DD/Y (as the price reader and dateTextOfNumber write it) as YYYY-MM-DD,
// the year padded with zeros to four digits. A text of any other form is returned as it is.
std::string isoDateText(const std::string& date_text);

// The Gregorian weekday of a date given as month, day and year texts: 0 Saturday to
// 6 Friday.
int weekdayOf(const std::string& month, const std::string& day, const std::string& year);

// The days of a month of the Gregorian calendar (29 for February of a leap year); 0 for a
// month that is not 1 to 12.
int monthLength(int year, int month);

// A day of the calendar written MM/DD/YYYY (months and days of one digit too, a year of four
// digits from 0001): empty for any other text and for a day its month does not have.
struct CalendarDate {
    int year = 0, month = 0, day = 0;
};
std::optional<CalendarDate> calendarDate(std::string_view text);

// A date as downloaded files write it, before its day-month order is known: YYYY-MM-DD (or
// with "/"), YYYYMMDD, DD.MM.YYYY, and A/B/YYYY (or with "-") with one or two digits in A and
// B, whose order the file must tell. Any of them may be followed by a blank or a "T" and a
// time part starting with a digit, which is passed over.
struct DownloadDate {
    int first = 0, second = 0, year = 0;
    bool order_known = false;  // first is the month and second the day
};

// False when the text has none of these forms (the day itself is not checked yet).
bool readDownloadDate(std::string_view text, DownloadDate& date);

// The day of a date read by readDownloadDate, A/B taken as day/month when `day_first`;
// false when that is not a day of the calendar (month 1 to 12, the day within the month as
// monthLength gives it, years 1000 to 9999).
bool downloadDay(const DownloadDate& date, bool day_first, CalendarDate& day);

// MM/DD/YYYY, the date text of a price file.
std::string priceDateText(const CalendarDate& day);
