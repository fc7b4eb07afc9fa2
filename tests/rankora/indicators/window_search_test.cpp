#include "rankora/indicators/window_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"

namespace {

// A series of bars 1, 2, ... with the dates 01/01/2026, 01/02/2026, ...
struct Dated {
    Series series;
    Table<std::string> dates;
    explicit Dated(const std::vector<float>& values) {
        series.size(int(values.size()));
        dates.size(int(values.size()));
        for (size_t i = 0; i < values.size(); ++i) {
            series[int(i) + 1] = values[i];
            dates[int(i) + 1] =
                "01/" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + "/2026";
        }
    }
};

TEST(WindowSearch, ExtremesOfTheWindowEndingAtTheBar) {
    const struct {
        const char* name;
        std::vector<float> values;
        int16_t n, b;
        float highest, lowest;
        const char* highest_date;
        int16_t highest_age;
        const char* lowest_date;
        int16_t lowest_age;
    } cases[] = {
        // Bars 2 to 5; 9 on bars 2 and 4, 2 on bars 3 and 5: the earlier bar wins.
        {"ties", {5, 9, 2, 9, 2, 1}, 4, 5, 9, 2, "01/02/2026", 3, "01/03/2026", 2},
        // The bar after the window (1 at bar 4) and the one before it (5) are not looked at.
        {"inside", {5, 3, 4, 1}, 2, 3, 4, 3, "01/03/2026", 0, "01/02/2026", 1},
        // The window of the whole history.
        {"whole", {7, 8, 6}, 3, 3, 8, 6, "01/02/2026", 1, "01/03/2026", 0},
        // Values that never beat the start values: the start value, no date, age b.
        {"negative", {-3, -1, -2}, 3, 3, 0, -3, "", 3, "01/01/2026", 2},
        {"huge", {2e6f, 3e6f}, 2, 2, 3e6f, 1e6f, "01/02/2026", 0, "", 2},
    };
    for (const auto& c : cases) {
        Dated d(c.values);
        platform::ScriptedConsole console;
        ConsoleOut out{&console, 0};
        int16_t n = c.n;
        EXPECT_EQ(highestValue(n, d.series, c.b), c.highest) << c.name;
        EXPECT_EQ(lowestValue(n, d.series, c.b), c.lowest) << c.name;
        int16_t age = -1;
        EXPECT_EQ(highestWithDate(out, n, d.series, d.dates, c.b, age), c.highest_date) << c.name;
        EXPECT_EQ(age, c.highest_age) << c.name;
        EXPECT_EQ(lowestWithDate(out, n, d.series, d.dates, c.b, age), c.lowest_date) << c.name;
        EXPECT_EQ(age, c.lowest_age) << c.name;
        EXPECT_EQ(n, c.n) << c.name;
        EXPECT_EQ(console.output, "") << c.name;
    }
}

TEST(WindowSearch, AWindowLongerThanTheHistoryFindsNothing) {
    Dated d({4, 6, 5});
    platform::ScriptedConsole console;
    console.mark_effects = true;
    ConsoleOut out{&console, 0};
    int16_t n = 4;
    EXPECT_EQ(highestValue(n, d.series, 3), 0.0f);
    EXPECT_EQ(lowestValue(n, d.series, 3), 0.0f);
    EXPECT_EQ(console.output, "");
    int16_t age = 77;
    EXPECT_EQ(highestWithDate(out, n, d.series, d.dates, 3, age), "");
    EXPECT_EQ(age, 77);
    EXPECT_EQ(lowestWithDate(out, n, d.series, d.dates, 3, age), "");
    EXPECT_EQ(age, 77);
    EXPECT_EQ(console.output, "<BEL><BEL>");
}

TEST(WindowSearch, PeriodBelowOneIsRaisedAndHandedBack) {
    Dated d({4, 6, 5});
    platform::ScriptedConsole console;
    ConsoleOut out{&console, 0};
    for (int16_t start : {0, -5}) {
        int16_t n = start;
        EXPECT_EQ(highestValue(n, d.series, 3), 5.0f);
        EXPECT_EQ(n, 1);
        n = start;
        EXPECT_EQ(lowestValue(n, d.series, 3), 5.0f);
        EXPECT_EQ(n, 1);
        n = start;
        int16_t age = -1;
        EXPECT_EQ(highestWithDate(out, n, d.series, d.dates, 3, age), "01/03/2026");
        EXPECT_EQ(age, 0);
        EXPECT_EQ(n, 1);
        n = start;
        EXPECT_EQ(lowestWithDate(out, n, d.series, d.dates, 3, age), "01/03/2026");
        EXPECT_EQ(n, 1);
    }
    // At bar 0 even a window of one bar is longer than the history.
    int16_t n = 0;
    EXPECT_EQ(highestValue(n, d.series, 0), 0.0f);
    EXPECT_EQ(n, 1);
}

}  // namespace
