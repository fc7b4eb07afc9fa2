// The date forms of downloaded files and the day each gives.
#include <gtest/gtest.h>

#include <string>

#include "common/calendar.h"

namespace {

TEST(DownloadDate, EveryFormWithAndWithoutATimeGivesItsDayOrNone) {
    // A case goes through two calls: readDownloadDate takes the text apart, then downloadDay picks
    // the day using day_first.
    struct Case {
        const char* text;
        // Counts only for forms that leave the order open: 4/7/2020 is April 7 with false and July
        // 4 with true, while the dotted form ignores it.
        bool day_first;
        const char* day;  // MM/DD/YYYY, or nullptr when the text is no date or no day
    };
    const Case cases[] = {
        {"2020-04-17", false, "04/17/2020"},
        {"2020/4/7", false, "04/07/2020"},
        {"20200417", false, "04/17/2020"},
        {"04/17/2020", false, "04/17/2020"},
        {"4/7/2020", false, "04/07/2020"},
        {"4-7-2020", false, "04/07/2020"},
        {"4/7/2020", true, "07/04/2020"},
        {"17.04.2020", false, "04/17/2020"},
        {"17.04.2020", true, "04/17/2020"},  // the dotted form is day first in any case
        {"2020-04-17 16:00:00", false, "04/17/2020"},
        {"2020-04-17T16:00:00Z", false, "04/17/2020"},
        {"20200417 9:30", false, "04/17/2020"},
        {"04/17/2020 4:00 PM", false, "04/17/2020"},
        {"2020-02-29", false, "02/29/2020"},
        {"2021-02-29", false, nullptr},
        {"2020-13-01", false, nullptr},
        {"2020-04-31", false, nullptr},
        {"0999-01-01", false, nullptr},
        {"17/04/2020", false, nullptr},  // month 17
        {"2020-04-17x", false, nullptr},
        {"2020-04-17 ", false, nullptr},
        {"2020-04", false, nullptr},
        {"4/7/20", false, nullptr},
        {"1.4.2020", false, nullptr},
        {"202004170", false, nullptr},
        {"Date", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        DownloadDate date;
        CalendarDate day;
        // Either call may refuse a text, and the table does not say which one does. The && keeps
        // downloadDay from working on a date that was not read, so day means something only when
        // read is true.
        bool read = readDownloadDate(c.text, date) && downloadDay(date, c.day_first, day);
        if (c.day == nullptr) {
            EXPECT_FALSE(read) << c.text;
        } else {
            // Ends the test at once, because the comparison below would otherwise format a day
            // that was never filled in.
            ASSERT_TRUE(read) << c.text;
            EXPECT_EQ(priceDateText(day), c.day) << c.text;
        }
    }
}

TEST(DownloadDate, TellsWhichFormsLeaveTheDayMonthOrderOpen) {
    // With the year last and a slash or dash, both numbers can be a month, so the reader must
    // report the order as open rather than choose one.
    for (const char* open : {"4/7/2020", "12-11-2020"}) {
        DownloadDate date;
        ASSERT_TRUE(readDownloadDate(open, date));
        EXPECT_FALSE(date.order_known) << open;
    }
    // A leading year, eight plain digits or dots each fix the order, and day_first has nothing to
    // decide.
    for (const char* known : {"2020-04-07", "20200407", "07.04.2020"}) {
        DownloadDate date;
        ASSERT_TRUE(readDownloadDate(known, date));
        EXPECT_TRUE(date.order_known) << known;
    }
}

}  // namespace
