/*
 * Checks the calendar functions mainly by tables that pair a date text or a date number with the
 * result it must give. The parts of the last split date are state shared between calls, so the
 * tests of splitting reset them first or mark and restore them. A date number is the year plus the
 * day of the year over 366, tested from text to number and back. The last tests cover the stricter
 * reading as a real calendar day and the YYYY-MM-DD form.
 */
#include "common/calendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/fatal.h"

namespace {

TEST(SplitDate, PadsMonthAndDayAndKeepsTheYear) {
    struct Case {
        const char* text;
        const char* month;
        const char* day;
        const char* year;
    };
    // An empty month becomes "0" rather than "00", and a two-digit year stays as written.
    const Case cases[] = {
        {"1/5/2009", "01", "05", "2009"}, {"12-25-2009", "12", "25", "2009"},
        {"1-5/2009", "01", "05", "2009"}, {"01/05/2009", "01", "05", "2009"},
        {"/5/2009", "0", "05", "2009"},   {"3-9-09", "03", "09", "09"},
    };
    for (const Case& c : cases) {
        // Without the reset, a part left by the previous case could stand in for one this case
        // failed to set.
        resetDateParts();
        const DateParts& parts = splitDate(c.text);
        EXPECT_EQ(parts.part[1], c.month) << c.text;
        EXPECT_EQ(parts.part[2], c.day) << c.text;
        EXPECT_EQ(parts.part[3], c.year) << c.text;
    }
}

TEST(SplitDate, PartsNotSuppliedKeepThePreviousCall) {
    resetDateParts();
    splitDate("10/16/2009");
    const DateParts& parts = splitDate("7");
    // A lone part is not padded: "7" stays "7", while the month of "1/5/2009" becomes "01".
    EXPECT_EQ(parts.part[1], "7");
    EXPECT_EQ(parts.part[2], "16");
    EXPECT_EQ(parts.part[3], "2009");
}

TEST(SplitDate, AMarkPutsThePartsAndTheTraceBackAsTheyWere) {
    // Without a trace and with one that has seen none of parts 1 to 3 set yet.
    for (bool traced : {false, true}) {
        DatePartsTrace trace;
        if (traced) beginDatePartsTrace(trace);
        resetDateParts();
        splitDate("4");
        const DatePartsMark mark = markDateParts();
        // Four parts, so that the return has to undo part 4 as well as parts 1 to 3.
        splitDate("10/16/2009/1");
        returnToDateParts(mark);
        const DateParts& parts = splitDate("7");  // parts 2 and 3 as before the mark: empty
        EXPECT_EQ(parts.part[2], "");
        EXPECT_EQ(parts.part[3], "");
        EXPECT_EQ(parts.part[4], "");
        if (traced) {
            endDatePartsTrace(trace);
            // Bit 1 stands for part 1, so 0b10 also shows that the trace forgot what the split
            // after the mark had set.
            EXPECT_EQ(trace.set_parts, 0b10u) << "part 1 alone was set, by 4 and 7";
        }
    }
}

TEST(SplitDate, MoreThanTenPartsIsSubscriptOutOfRange) {
    resetDateParts();
    // Ten parts are the most that fit; the eleventh below raises the error.
    EXPECT_NO_THROW(splitDate("1/2/3/4/5/6/7/8/9/10"));
    try {
        splitDate("1/2/3/4/5/6/7/8/9/10/11");
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 9);
    }
}

TEST(DateNumber, YearPlusDayOfYearOver366) {
    struct Case {
        const char* text;
        int year;
        int day;
    };
    // Every fourth year counts as a leap year here, 1900 and 2100 included, so 1 March is day 61
    // in both. In 2009 the months before October have 273 days, which makes 10/15 day 288.
    const Case cases[] = {
        {"10/15/2009", 2009, 288}, {"02/29/2008", 2008, 60}, {"03/01/2008", 2008, 61},
        {"03/01/2009", 2009, 60},  {"01/01/2009", 2009, 1},  {"12/31/2008", 2008, 366},
        {"12/31/2009", 2009, 365}, {"03/01/1900", 1900, 61}, {"03/01/2100", 2100, 61},
        {"1-5-2009", 2009, 5},
    };
    for (const Case& c : cases) {
        // Compared exactly: the sum is formed in double and narrowed once, so a sum formed in
        // single precision could differ in its last bit.
        EXPECT_EQ(dateNumber(c.text), float(double(c.year) + double(c.day) / 366)) << c.text;
        EXPECT_EQ(dateNumberDouble(c.text), double(c.year) + double(c.day) / 366) << c.text;
    }
}

TEST(DateNumber, LastDayOfALeapYearIsTheWholeNextYearBelowItsFirstDay) {
    // 2008 + 366/366 is exactly 2009, while 1 January 2009 is 2009 + 1/366, about 2009.0027.
    // Singles near 2009 lie about 0.00012 apart, so the order of the two days survives the
    // narrowing.
    EXPECT_EQ(dateNumber("12/31/2008"), 2009.0f);
    EXPECT_LT(dateNumber("12/31/2008"), dateNumber("01/01/2009"));
    EXPECT_LT(dateNumberDouble("12/31/2008"), dateNumberDouble("01/01/2009"));
}

TEST(DateNumber, MonthBeyond119OverflowsTheSixteenBitProduct) {
    try {
        // The month is not limited to 12 (the plain date test below numbers 13/45/2009); only a
        // product beyond 32767 stops it, with the overflow error 6 instead of a wrapped number.
        dateNumber("120/1/2009");
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 6);
    }
}

TEST(Weekday, GregorianWithSaturdayZero) {
    struct Case {
        const char* m;
        const char* d;
        const char* y;
        int weekday;
    };
    // Unlike the date number, the weekday treats 1900 as a common year: 1 March 1900 is a
    // Thursday, 5. The dates in January and February cover the months before a leap day takes
    // effect.
    const Case cases[] = {
        {"01", "01", "2000", 0}, {"10", "16", "2009", 6}, {"02", "29", "2008", 6},
        {"03", "01", "1900", 5}, {"12", "25", "2026", 6}, {"01", "01", "1901", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weekdayOf(c.m, c.d, c.y), c.weekday) << c.m << "/" << c.d << "/" << c.y;
    }
    EXPECT_STREQ(kWeekdayNames[6], "FRIDAY");
    EXPECT_STREQ(kWeekdayNames[0], "SATURDAY");
}

}  // namespace

namespace {

TEST(DateTextOfNumber, CountsTheDayOfYearOffTheMonths) {
    // Day 60 shows the leap rule: January and February take 59 days in 2009, leaving 03/01, but 60
    // in 2008, giving 02/29. In the last case 1e-9 is taken off so that the number stays below
    // 2010 and is read as a day of 2009.
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {2009 + 1.0 / 366, "01/01/2009"},
        {2009 + 31.0 / 366, "01/31/2009"},
        {2009 + 32.0 / 366, "02/01/2009"},
        {2009 + 59.0 / 366, "02/28/2009"},
        {2009 + 60.0 / 366, "03/01/2009"},
        {2009 + 365.0 / 366, "12/31/2009"},
        {2008 + 59.0 / 366, "02/28/2008"},
        {2008 + 60.0 / 366, "02/29/2008"},
        {2008 + 61.0 / 366, "03/01/2008"},
        {2008 + 335.0 / 366, "11/30/2008"},
        {2008 + 365.0 / 366, "12/30/2008"},
        {2000 + 60.0 / 366, "02/29/2000"},
        {2026 + 323.0 / 366, "11/19/2026"},
        // 31 December of a leap year is the whole number of the next year.
        {2009, "12/31/2008"},
        {2013, "12/31/2012"},
        // Whole numbers that no date has: counted off as day 0 of January.
        {2010, "01/00/2010"},
        {0, "01/00/0"},
        // Past the end of a year: no month.
        {2009 + 366.0 / 366 - 1e-9, "00/00/2009"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateTextOfNumber(c.number), c.text) << c.number;
}

TEST(DateTextOfNumber, ReadsBackTheDateOfEveryDay) {
    // 2008 and 2012 are leap years, so their last days pass through the whole numbers 2009 and
    // 2013.
    for (int year : {2007, 2008, 2009, 2010, 2012}) {
        for (int month = 1; month <= 12; ++month) {
            // The plain test by 4 is enough for these years, none of which is a century.
            int length = kMonthDays[size_t(month - 1)] + (month == 2 && year % 4 == 0 ? 1 : 0);
            for (int day = 1; day <= length; ++day) {
                char text[40];
                std::snprintf(text, sizeof text, "%02d/%02d/%d", month, day, year);
                EXPECT_EQ(dateTextOfNumber(dateNumberDouble(text)), text);
            }
        }
    }
}

TEST(PlainDate, SameTextNumberAndPartsAsSplittingTheDate) {
    // Every day of some years, in both separators and with and without leading zeros, then
    // texts that are not of the plain form.
    std::vector<std::string> texts;
    for (int year : {1899, 1900, 1999, 2000, 2008, 2009, 2026, 9999})
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                // Day 31 is tried in every month, so texts such as 2/31/2009 are included: the
                // form decides, not the calendar.
                std::string m = std::to_string(month), d = std::to_string(day);
                texts.push_back(m + "/" + d + "/" + std::to_string(year));
                texts.push_back((month < 10 ? "0" : "") + m + "-" + d + "/" + std::to_string(year));
            }
    for (const char* text : {"13/45/2009", "0/0/0", "99/99/99", "1/5/09"})
        texts.push_back(text);
    for (const std::string& text : texts) {
        std::string normalised;
        float number = 0;
        ASSERT_TRUE(plainDate(text, normalised, number)) << text;
        // A copy, taken before the next split overwrites the shared parts. Its parts 2 and 3 are
        // what plainDate left behind, which must match what splitting leaves.
        DateParts after_plain = splitDate("x");  // only part 1 is replaced
        const DateParts& parts = splitDate(text);
        std::string expected = parts.part[1] + "/" + parts.part[2] + "/" + parts.part[3];
        EXPECT_EQ(normalised, expected) << text;
        float expected_number = dateNumber(expected);
        // Compares the bits, so the quick way and the split way may not differ even in the last
        // one.
        EXPECT_EQ(std::memcmp(&number, &expected_number, sizeof number), 0) << text;
        for (int k = 2; k <= 3; ++k)
            EXPECT_EQ(after_plain.part[size_t(k)], splitDate(expected).part[size_t(k)]) << text;
    }
    // A refused text must leave both outputs alone, so they start with values that no date would
    // give.
    std::string untouched = "kept";
    float kept = 1;
    for (const char* text :
         {"", "1/5", "1/5/2009/1", "123/5/2009", "1/5/20090", " 1/5/2009", "1/5/2009 ", "1.5.2009",
          "a/b/c", "1//2009", "1/5/20033952509", "99999999999/1/2009"}) {
        EXPECT_FALSE(plainDate(text, untouched, kept)) << text;
        EXPECT_EQ(untouched, "kept");
    }
}

// MM/DD/YYYY names a day of the Gregorian calendar.
TEST(CalendarDate, ADayOfTheCalendarWrittenMonthDayYear) {
    struct Case {
        const char* text;
        bool valid;
        int year, month, day;
    };
    // The century rule applies here: 2/29/2000 is a day and 2/29/1900 is not. The year needs four
    // digits and starts at 0001.
    const Case cases[] = {
        {"06/15/2026", true, 2026, 6, 15}, {"2/29/2024", true, 2024, 2, 29},
        {"2/29/2000", true, 2000, 2, 29},  {"12/31/0001", true, 1, 12, 31},
        {"2/29/2025", false, 0, 0, 0},     {"2/29/1900", false, 0, 0, 0},
        {"6/31/2026", false, 0, 0, 0},     {"13/01/2026", false, 0, 0, 0},
        {"0/10/2026", false, 0, 0, 0},     {"1/0/2026", false, 0, 0, 0},
        {"1/1/0000", false, 0, 0, 0},      {"1/1/26", false, 0, 0, 0},
        {"2026-06-15", false, 0, 0, 0},    {"06/15/2026/1", false, 0, 0, 0},
        {"006/15/2026", false, 0, 0, 0},   {" 6/15/2026", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::optional<CalendarDate> date = calendarDate(c.text);
        ASSERT_EQ(date.has_value(), c.valid) << c.text;
        // A refused text has no date to read, and reading an empty optional is undefined.
        if (!date) continue;
        EXPECT_EQ(date->year, c.year) << c.text;
        EXPECT_EQ(date->month, c.month) << c.text;
        EXPECT_EQ(date->day, c.day) << c.text;
    }
}

// The export and the page write dates as YYYY-MM-DD, from the texts the reader and the date
// numbers give.
TEST(IsoDate, FromTheDateTextsOfTheProgram) {
    // A short year is filled to four digits, and 00/00/2026, the form dateTextOfNumber gives past
    // the end of a year, is still rearranged. A text not in the two-digit form comes back
    // unchanged.
    const struct {
        const char* text;
        const char* iso;
    } cases[] = {
        {"11/20/2026", "2026-11-20"}, {"01/05/987", "0987-01-05"}, {"02/29/2024", "2024-02-29"},
        {"00/00/2026", "2026-00-00"}, {"1/5/2026", "1/5/2026"},    {"", ""},
        {"11/20/20x6", "11/20/20x6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isoDateText(c.text), c.iso) << c.text;
    // October 2026 ends on day 304, so day 307 is 3 November.
    EXPECT_EQ(isoDateText(dateTextOfNumber(2026 + 307.0 / 366)), "2026-11-03");
}

}  // namespace
