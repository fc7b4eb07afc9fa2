#include "rankora/indicators/close_range.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/calendar.h"
#include "platform/console.h"
#include "tests/rankora/indicators/price_series.h"

namespace {

// The date text of day `day` (1 = 1 January) of 2026.
std::string dateOf2026(int day) {
    int month = 0;
    while (day > kMonthDays[size_t(month)])
        day -= kMonthDays[size_t(month++)];
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/2026", month + 1, day);
    return text;
}

// Bar i dated day i of 2026.
PriceHistory datedHistory(const std::vector<float>& closes) {
    PriceHistory history = historyOf(closes);
    for (int i = 1; i <= history.last_bar; ++i)
        history.bar_date[i] = dateOf2026(i);
    return history;
}

struct Range {
    platform::ScriptedConsole console;
    ConsoleOut out{&console, 0};
    IndicatorSettings settings;
    CloseRangeResult compute(const PriceHistory& history, int16_t range_months) {
        console.mark_effects = true;
        settings.range_months = range_months;
        return computeCloseRange(out, history, settings);
    }
};

TEST(CloseRange, WindowIsTheLargestWholeNumberOfMonthsInTheHistory) {
    const struct {
        int16_t last_bar, range_months, window;
    } cases[] = {
        {300, 12, 252},
        {200, 12, 189},
        {252, 12, 252},
        {251, 12, 231},
        {21, 1, 21},
        {30, 1, 21},
        {100, 0, 0},
        {100, -3, -63},
        // Fewer than 21 bars: 21 bars, or none at all with a single month.
        {20, 12, 21},
        {10, 2, 21},
        {20, 1, 0},
        {0, 1, 0},
        {0, 2, 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rangeWindow(c.range_months, c.last_bar), c.window)
            << c.last_bar << " bars, " << c.range_months << " months";
}

// 50 bars, 2 months: the window is bars 9 to 50. The close of 30 on bar 5 lies before it.
// Highest close 20 on bars 20 and 30, lowest 8 on bar 15, last close 11.
TEST(CloseRange, ExtremesTheirDatesAgesAndThePosition) {
    std::vector<float> closes(50, 12.0f);
    closes[5 - 1] = 30;
    closes[20 - 1] = 20;
    closes[30 - 1] = 20;
    closes[15 - 1] = 8;
    closes[50 - 1] = 11;
    Range r;
    CloseRangeResult result = r.compute(datedHistory(closes), 2);
    EXPECT_EQ(result.range_bars, 42);
    EXPECT_FLOAT_EQ(result.hh_pct, -45.0f);  // (11 - 20) / 20
    EXPECT_FLOAT_EQ(result.ll_pct, 37.5f);   // (11 - 8) / 8
    EXPECT_EQ(result.bars_since_hh, 30);     // the earlier of the two highs
    EXPECT_EQ(result.bars_since_ll, 35);
    EXPECT_EQ(result.hh_date, 2026 + 20.0 / 366);  // 01/20/2026
    EXPECT_EQ(result.ll_date, 2026 + 15.0 / 366);
    EXPECT_EQ(result.range_pos, 25);  // 3 / 12
    EXPECT_EQ(r.console.output, "");
}

TEST(CloseRange, PositionRoundsHalvesToEven) {
    // Lowest 8, highest 16: a last close of 9 stands at 12.5 %, one of 11 at 37.5 %.
    const struct {
        float last_close;
        int16_t range_pos;
    } cases[] = {{9, 12}, {11, 38}, {16, 100}, {8, 0}};
    for (const auto& c : cases) {
        std::vector<float> closes(21, 12.0f);
        closes[3] = 8;
        closes[7] = 16;
        closes[20] = c.last_close;
        Range r;
        EXPECT_EQ(r.compute(datedHistory(closes), 1).range_pos, c.range_pos) << c.last_close;
    }
}

TEST(CloseRange, LastCloseAboveTheWholeWindow) {
    std::vector<float> closes = walkingCloses(300);
    closes.back() = 1000;
    Range r;
    CloseRangeResult result = r.compute(datedHistory(closes), 12);
    EXPECT_EQ(result.range_bars, 252);
    EXPECT_EQ(result.hh_pct, 0.0f);
    EXPECT_EQ(result.bars_since_hh, 0);
    EXPECT_EQ(result.hh_date, 2026 + 300.0 / 366);
    EXPECT_EQ(result.range_pos, 100);
}

TEST(CloseRange, WindowOfOneBar) {
    // No months, or a single month of a history shorter than a month: the last bar alone.
    const struct { int16_t bars, range_months; } cases[] = {{100, 0}, {100, -2}, {15, 1}};
    for (const auto& c : cases) {
        Range r;
        std::vector<float> closes = walkingCloses(c.bars);
        CloseRangeResult result = r.compute(datedHistory(closes), c.range_months);
        EXPECT_EQ(result.range_bars, 1) << c.bars;
        EXPECT_EQ(result.hh_pct, 0.0f);
        EXPECT_EQ(result.ll_pct, 0.0f);
        EXPECT_EQ(result.range_pos, 1000);
        EXPECT_EQ(result.bars_since_hh, 0);
        EXPECT_EQ(result.bars_since_ll, 0);
        EXPECT_EQ(result.hh_date, 2026 + double(c.bars) / 366);
        EXPECT_EQ(result.ll_date, result.hh_date);
        EXPECT_EQ(r.console.output, "");
    }
}

TEST(CloseRange, HistoryShorterThanItsWindowOf21Bars) {
    // Nothing is searched: no extremes, no dates, ages 0; each dated search rings.
    for (int bars : {10, 0}) {
        Range r;
        CloseRangeResult result = r.compute(datedHistory(walkingCloses(bars)), 2);
        EXPECT_EQ(result.range_bars, 21) << bars;
        EXPECT_EQ(result.hh_pct, 10.0f);
        EXPECT_EQ(result.ll_pct, 10.0f);
        EXPECT_EQ(result.range_pos, 1000);
        EXPECT_EQ(result.bars_since_hh, 0);
        EXPECT_EQ(result.bars_since_ll, 0);
        EXPECT_EQ(result.hh_date, 0.0);
        EXPECT_EQ(result.ll_date, 0.0);
        EXPECT_EQ(r.console.output, "<BEL><BEL>");
    }
}

}  // namespace
