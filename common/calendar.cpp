#include "common/calendar.h"

#include <cmath>
#include <cstdio>

#include "common/arith.h"
#include "common/fatal.h"
#include "common/numeric_value.h"

const std::array<const char*, 7> kWeekdayNames = {"SATURDAY",  "SUNDAY",   "MONDAY", "TUESDAY",
                                                  "WEDNESDAY", "THURSDAY", "FRIDAY"};
const std::array<int16_t, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

// Every thread has its own parts; a thread that reads price files ahead of the program's
// own traces which parts it set.
thread_local DateParts shared_parts;
thread_local DatePartsTrace* parts_trace = nullptr;

constexpr unsigned kFirstThreeParts = 0b1110;

// Part k of the shared parts has been given a value (while a trace runs).
void partSet(int k) {
    if (parts_trace != nullptr && k < 32) parts_trace->set_parts |= 1u << unsigned(k);
}

// The caller reads parts 1 to 3: a part that no date of the trace has set yet is read.
void firstThreeRead() {
    if (parts_trace != nullptr && (parts_trace->set_parts & kFirstThreeParts) != kFirstThreeParts)
        parts_trace->read_unset = true;
}

// M, D and Y of the shared parts as 16-bit integers.
struct Ymd {
    int16_t year, month, day;
};

Ymd partsAsNumbers(const DateParts& parts) {
    Ymd ymd;
    ymd.month = toInt16(numericValue(parts.part[1]));
    ymd.day = toInt16(numericValue(parts.part[2]));
    ymd.year = toInt16(numericValue(parts.part[3]));
    return ymd;
}

// K = 1 of the day number: the year is divisible by 4.
bool isLeapYear(double year) {
    return intFloor((year - intFloor(year / 4) * 4 + 2) / 3) + 1 == 1;
}

// A whole number as text without blanks; below 10 (and not negative) with a leading "0"
// when `padded`.
std::string wholeText(double value, bool padded) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value + 0.0);  // + 0.0: no "-0"
    std::string result = text;
    if (padded && value >= 0 && value < 10) result = "0" + result;
    return result;
}

}  // namespace

const DateParts& splitDate(const std::string& text) {
    int count = 1;
    std::string current;
    for (char c : text) {
        if (c == '-' || c == '/') {
            if (count > 10) fatalError(kSubscriptOutOfRange, "DATE " + text);
            if (current.size() < 2) current = "0" + current;
            shared_parts.part[size_t(count)] = current;
            partSet(count);
            current.clear();
            ++count;
        } else {
            current += c;
        }
    }
    if (count > 10) fatalError(kSubscriptOutOfRange, "DATE " + text);
    shared_parts.part[size_t(count)] = current;
    partSet(count);
    firstThreeRead();
    return shared_parts;
}

namespace {

// The digits of text from `at` up to a separator or the end; false when there are fewer than
// one or more than `most`.
bool digitRun(std::string_view text, size_t& at, size_t most, int& value, size_t& length) {
    size_t begin = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (at - begin == most) return false;  // one digit too many
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    length = at - begin;
    return length >= 1;
}

bool isSeparator(char c) {
    return c == '-' || c == '/';
}

// n / 366 for the day numbers of the days of a year (1 to 366) and some beyond, each divided
// once: the same doubles as the division gives.
const std::array<double, 512> kDayFractions = [] {
    std::array<double, 512> fractions{};
    for (size_t n = 0; n < fractions.size(); ++n)
        fractions[n] = double(n) / 366;
    return fractions;
}();

}  // namespace

namespace {

// plainDate, with the shared parts set only when `set_parts`.
template <bool set_parts>
[[gnu::always_inline]] inline bool readPlainDate(std::string_view text, std::string& normalised,
                                                 float& number) {
    size_t at = 0, month_length = 0, day_length = 0, year_length = 0;
    int month = 0, day = 0, year = 0;
    if (!digitRun(text, at, 2, month, month_length) || at >= text.size() || !isSeparator(text[at]))
        return false;
    ++at;
    if (!digitRun(text, at, 2, day, day_length) || at >= text.size() || !isSeparator(text[at]))
        return false;
    ++at;
    const size_t year_at = at;
    if (!digitRun(text, at, 4, year, year_length) || at != text.size()) return false;

    // The lines of a price file run through the days of one month after another: the part of
    // the day number that the year and month give is kept from the line before. All its terms
    // are whole numbers, so adding the day's part gives dayNumber's value exactly.
    thread_local int kept_year = -1, kept_month = -1;
    thread_local double kept_part = 0;
    if (year != kept_year || month != kept_month) {
        kept_part = dayNumber(int16_t(year), int16_t(month), 30);
        kept_year = year;
        kept_month = month;
    }
    // A whole number: it is its own nearest 16-bit value, or out of range as toInt16 finds it.
    const long long whole_n = (long long)(kept_part) + (day - 30);
    int16_t n = whole_n >= -32768 && whole_n <= 32767 ? int16_t(whole_n) : checked16(whole_n);
    // MM/DD/ and the year as written, formed in place, a character at a time; the parts are
    // pieces of it.
    normalised.resize(6 + year_length);
    char* formed = normalised.data();
    formed[0] = month_length < 2 ? '0' : text[0];
    formed[1] = text[month_length - 1];
    formed[2] = '/';
    formed[3] = day_length < 2 ? '0' : text[month_length + 1];
    formed[4] = text[month_length + day_length];
    formed[5] = '/';
    for (size_t k = 0; k < year_length; ++k)
        formed[6 + k] = text[year_at + k];
    if constexpr (set_parts) {
        // From one line to the next mostly the day alone changes.
        auto keep = [](std::string& part, const char* from, size_t length) {
            part.resize(length);
            for (size_t k = 0; k < length; ++k)
                part[k] = from[k];
        };
        DateParts& parts = shared_parts;
        keep(parts.part[1], formed, 2);
        keep(parts.part[2], formed + 3, 2);
        keep(parts.part[3], formed + 6, year_length);
        if (parts_trace != nullptr) parts_trace->set_parts |= kFirstThreeParts;
    }
    const double fraction =
        n >= 0 && size_t(n) < kDayFractions.size() ? kDayFractions[size_t(n)] : double(n) / 366;
    number = float(double(year) + fraction);
    return true;
}

}  // namespace

bool plainDate(std::string_view text, std::string& normalised, float& number) {
    return readPlainDate<true>(text, normalised, number);
}

bool plainDateKeepingParts(std::string_view text, std::string& normalised, float& number) {
    return readPlainDate<false>(text, normalised, number);
}

void resetDateParts() {
    shared_parts = DateParts{};
}

void beginDatePartsTrace(DatePartsTrace& trace) {
    shared_parts = DateParts{};
    trace = DatePartsTrace{};
    parts_trace = &trace;
}

void endDatePartsTrace(DatePartsTrace& trace) {
    trace.parts = shared_parts;
    parts_trace = nullptr;
}

void applyDatePartsTrace(const DatePartsTrace& trace) {
    for (size_t k = 1; k < trace.parts.part.size(); ++k)
        if ((trace.set_parts & (1u << k)) != 0) shared_parts.part[k] = trace.parts.part[k];
}

DatePartsMark markDateParts() {
    DatePartsMark mark;
    mark.parts = shared_parts;
    if (parts_trace != nullptr) {
        mark.set_parts = parts_trace->set_parts;
        mark.read_unset = parts_trace->read_unset;
    }
    return mark;
}

void returnToDateParts(const DatePartsMark& mark) {
    shared_parts = mark.parts;
    if (parts_trace != nullptr) {
        parts_trace->set_parts = mark.set_parts;
        parts_trace->read_unset = mark.read_unset;
    }
}

double dayNumber(int16_t year, int16_t month, int16_t day) {
    double y = year;
    double k = intFloor((y - 4 * intFloor(y / 4) + 2) / 3) + 1;
    int16_t product = checked16(275LL * month);
    double first = intFloor(double(float(double(product) / 9)));
    double second = intFloor(double(float((double(month) + 9) / 12)));
    int16_t offset = checked16(int(day) - 30);
    return first - second * k + offset;
}

float dateNumberOf(int16_t year, int16_t month, int16_t day) {
    return float(double(year) + dayNumber(year, month, day) / 366);
}

float dateNumber(const std::string& text) {
    Ymd ymd = partsAsNumbers(splitDate(text));
    int16_t n = toInt16(dayNumber(ymd.year, ymd.month, ymd.day));
    return float(double(ymd.year) + double(n) / 366);
}

double dateNumberDouble(const std::string& text) {
    Ymd ymd = partsAsNumbers(splitDate(text));
    int16_t n = toInt16(dayNumber(ymd.year, ymd.month, ymd.day));
    return double(ymd.year) + double(n) / 366;
}

int weekdayOf(const std::string& month, const std::string& day, const std::string& year) {
    long m = toInt16(numericValue(month));
    long d = toInt16(numericValue(day));
    long y = toInt16(numericValue(year));
    if (m <= 2) {
        m += 12;
        y -= 1;
    }
    auto floorDiv = [](long a, long b) {
        long q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
        return q;
    };
    long t = 2 * m + d + floorDiv(6 * (m + 1), 10) + y + floorDiv(y, 4) - floorDiv(y, 100) +
             floorDiv(y, 400) + 2;
    long r = t % 7;
    return int(r < 0 ? r + 7 : r);
}

std::string dateTextOfNumber(double date_number) {
    double year = std::trunc(date_number);
    // 31 December of a leap year is year + 1 exactly; counted off from January of the
    // next year it would read day 0 of January.
    if (date_number == year && isLeapYear(year - 1)) return "12/31/" + wholeText(year - 1, false);

    float day_of_year = float((date_number - year) * 366);
    bool leap = isLeapYear(year);
    double month = 0, day = 0;
    double total = 0;
    for (int m = 1; m <= 12; ++m) {
        double before = total;
        total += kMonthDays[size_t(m - 1)] + ((leap && m == 2) ? 1 : 0);
        if (double(day_of_year) <= total) {
            month = m;
            day = std::trunc(double(day_of_year) - before);
            break;
        }
    }
    return wholeText(month, true) + "/" + wholeText(day, true) + "/" + wholeText(year, false);
}

int monthLength(int year, int month) {
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kMonthDays[size_t(month - 1)] + (month == 2 && leap ? 1 : 0);
}

std::optional<CalendarDate> calendarDate(std::string_view text) {
    size_t first = text.find('/');
    size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos || text.find('/', second + 1) != std::string_view::npos)
        return std::nullopt;
    std::string_view year_text = text.substr(second + 1);
    std::optional<int> month = digitsNumber(text.substr(0, first), 2);
    std::optional<int> day = digitsNumber(text.substr(first + 1, second - first - 1), 2);
    std::optional<int> year = digitsNumber(year_text, 4);
    if (!month || !day || !year || year_text.size() != 4 || *year < 1) return std::nullopt;
    if (*day < 1 || *day > monthLength(*year, *month)) return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

namespace {

// Nothing after `at`, or a time part: a blank or "T" and then a digit.
bool endsOrTime(std::string_view text, size_t at) {
    if (at == text.size()) return true;
    if (text[at] != ' ' && text[at] != 'T') return false;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at < text.size() && text[at] == 'T') ++at;
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

}  // namespace

bool readDownloadDate(std::string_view text, DownloadDate& date) {
    int a = 0, b = 0, c = 0;
    size_t at = 0, length_a = 0, length_b = 0, length_c = 0;
    if (!digitRun(text, at, 8, a, length_a)) return false;
    if (length_a == 8) {  // YYYYMMDD
        date = {a / 100 % 100, a % 100, a / 10000, true};
        return endsOrTime(text, at);
    }
    if (length_a == 3 || length_a > 4 || at >= text.size()) return false;
    const char separator = text[at];
    if (separator != '-' && separator != '/' && separator != '.') return false;
    ++at;
    if (!digitRun(text, at, 2, b, length_b) || at >= text.size() || text[at] != separator)
        return false;
    ++at;
    if (length_a == 4) {  // year first: YYYY-M-D
        if (!digitRun(text, at, 2, c, length_c)) return false;
        date = {b, c, a, true};
        return endsOrTime(text, at);
    }
    if (!digitRun(text, at, 4, c, length_c) || length_c != 4) return false;
    if (separator == '.' && (length_a != 2 || length_b != 2)) return false;
    if (separator == '.')  // DD.MM.YYYY
        date = {b, a, c, true};
    else
        date = {a, b, c, false};
    return endsOrTime(text, at);
}

bool downloadDay(const DownloadDate& date, bool day_first, CalendarDate& day) {
    bool swap = !date.order_known && day_first;
    day.year = date.year;
    day.month = swap ? date.second : date.first;
    day.day = swap ? date.first : date.second;
    return day.year >= 1000 && day.year <= 9999 && day.day >= 1 &&
           day.day <= monthLength(day.year, day.month);
}

std::string priceDateText(const CalendarDate& day) {
    // Years have four digits here, months and days two.
    char text[10] = {char('0' + day.month / 10),
                     char('0' + day.month % 10),
                     '/',
                     char('0' + day.day / 10),
                     char('0' + day.day % 10),
                     '/',
                     char('0' + day.year / 1000),
                     char('0' + day.year / 100 % 10),
                     char('0' + day.year / 10 % 10),
                     char('0' + day.year % 10)};
    return std::string(text, sizeof text);
}

std::string isoDateText(const std::string& date_text) {
    if (date_text.size() < 7 || date_text[2] != '/' || date_text[5] != '/') return date_text;
    std::string year = date_text.substr(6);
    for (char c : year)
        if (c < '0' || c > '9') return date_text;
    if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return year + "-" + date_text.substr(0, 2) + "-" + date_text.substr(3, 2);
}
