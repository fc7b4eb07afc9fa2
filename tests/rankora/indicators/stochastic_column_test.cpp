/*
 * Places a close within the high-low range of a window of n bars, as a percentage, then checks the
 * averaging on top: k is the mean of the last q raw values and d the mean of the last r values of
 * k. Most expected numbers come from one five-bar history. The column step forms n from the bars
 * and days per bar, reports k and k - d, and leaves raised periods in the column.
 */
#include "rankora/indicators/stochastic_column.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rankora/indicators/price_bars.h"

namespace {

// With n = 3 the raw values at bars 3, 4 and 5 are 75 (11 in 8-12), 100/3 (10 in 9-12) and
// 100 (13 in 9-13).
const std::vector<Bar> kBars = {
    {9, 10, 8, 9, 0},    {10, 11, 9, 10, 0},  {10, 12, 9, 11, 0},
    {11, 12, 10, 10, 0}, {11, 13, 10, 13, 0},
};

// With highs up to 12 and lows down to 8, a close of 10 gives (10 - 8) / (12 - 8) = 50 %. The very
// high prices give (2.5 - 1) / (3 - 1) = 75 % because the low stays at its start value of 1000000;
// the real low would give 50 %.
TEST(RawStochastic, CloseInTheRangeOfTheWindow) {
    const struct {
        const char* name;
        std::vector<Bar> bars;
        float raw;
    } cases[] = {
        {"middle", {{0, 12, 8, 9, 0}, {0, 11, 9, 10, 0}}, 50},
        {"close at the highest high", {{0, 12, 8, 9, 0}, {0, 11, 9, 12, 0}}, 100},
        {"close at the lowest low", {{0, 12, 8, 9, 0}, {0, 11, 9, 8, 0}}, 0},
        {"not clipped", {{0, 12, 8, 9, 0}, {0, 11, 9, 14, 0}}, 150},
        // All highs and lows equal: the range counts as 0.000001.
        {"flat at the close", {{0, 7, 7, 7, 0}, {0, 7, 7, 7, 0}}, 0},
        // A low of 1000000 or more never replaces the start value.
        {"very high prices", {{0, 3e6f, 2e6f, 2e6f, 0}, {0, 3e6f, 2e6f, 2.5e6f, 0}}, 75},
    };
    for (const auto& c : cases) {
        PriceHistory history = historyOf(c.bars);
        EXPECT_FLOAT_EQ(rawStochastic(history, 2, 2), c.raw) << c.name;
    }
    // A flat window with the close above it: 1 / 0.000001 x 100.
    PriceHistory flat = historyOf({{0, 7, 7, 7, 0}, {0, 7, 7, 7, 0}});
    // Changed after the history is built, so highs and lows stay at 7 and the close is 0.5 above
    // them: 0.5 / 0.000001 x 100 = 5e7.
    flat.bar_close[2] = 7.5f;
    EXPECT_NEAR(rawStochastic(flat, 2, 2), 5e7, 5e7 * 1e-6);
}

TEST(StochasticKernel, SmoothedOverQWindowsAndAveragedOverR) {
    const PriceHistory history = historyOf(kBars);
    const double raw_3 = 75, raw_4 = 100.0 / 3, raw_5 = 100;
    const struct {
        int16_t q, r;
        double k, d;
    } cases[] = {
        {1, 1, raw_5, raw_5},
        {2, 1, (raw_4 + raw_5) / 2, (raw_4 + raw_5) / 2},
        {1, 2, raw_5, (raw_4 + raw_5) / 2},
        {2, 2, (raw_4 + raw_5) / 2, ((raw_3 + raw_4) / 2 + (raw_4 + raw_5) / 2) / 2},
        {3, 1, (raw_3 + raw_4 + raw_5) / 3, (raw_3 + raw_4 + raw_5) / 3},
    };
    // With q = r = 2, k is 54.17 at bar 4 and 66.67 at bar 5, so d is 60.42. The oldest raw value
    // used lies q + r - 2 bars before the last.
    for (const auto& c : cases) {
        int16_t n = 3, q = c.q, r = c.r;
        StochasticLines lines = stochastic_kernel(n, q, r, history, 5);
        EXPECT_NEAR(lines.k, c.k, 1e-4) << c.q << "," << c.r;
        EXPECT_NEAR(lines.d, c.d, 1e-4) << c.q << "," << c.r;
        EXPECT_NEAR(lines.difference, c.k - c.d, 1e-4) << c.q << "," << c.r;
    }
}

TEST(StochasticKernel, OldestWindowMayStartAtBarZeroButNotBefore) {
    // n = 3, q = r = 2 needs bar - 4 + 3 >= 3: with 3 bars nothing is computed; with 4 the
    // oldest window is bars 0 to 2, whose lowest low is the 0 of bar 0 (raw 10 in 0-11).
    const PriceHistory history = historyOf(kBars);
    int16_t n = 3, q = 2, r = 2;
    StochasticLines lines = stochastic_kernel(n, q, r, history, 3);
    EXPECT_EQ(lines.k, 0);
    EXPECT_EQ(lines.d, 0);
    lines = stochastic_kernel(n, q, r, history, 4);
    const double raw_2 = 1000.0 / 11, raw_3 = 75, raw_4 = 100.0 / 3;
    EXPECT_NEAR(lines.k, (raw_3 + raw_4) / 2, 1e-4);
    // The window with bar 0 enters d alone, through k at bar 3: (82.95 + 54.17) / 2 = 68.56.
    EXPECT_NEAR(lines.d, ((raw_2 + raw_3) / 2 + (raw_3 + raw_4) / 2) / 2, 1e-4);
}

TEST(StochasticKernel, PeriodsBelowOneAreRaised) {
    const PriceHistory history = historyOf(kBars);
    int16_t n = 3, q = 0, r = -4;
    StochasticLines lines = stochastic_kernel(n, q, r, history, 5);
    EXPECT_FLOAT_EQ(lines.k, 100);
    EXPECT_FLOAT_EQ(lines.d, 100);
    EXPECT_EQ(q, 1);
    EXPECT_EQ(r, 1);
    // A window length of 0 counts as 1: the close within its own bar's range (10 to 13).
    n = 0, q = 1, r = 1;
    lines = stochastic_kernel(n, q, r, history, 5);
    EXPECT_FLOAT_EQ(lines.k, 100);
    EXPECT_EQ(n, 1);
    // n is still 1 from the call before. Bar 4 closes at 10, its own low, hence 0.
    lines = stochastic_kernel(n, q, r, history, 4);
    EXPECT_FLOAT_EQ(lines.k, 0);
}

TEST(StochasticColumn, PeriodAndStoredPeriods) {
    const struct {
        const char* name;
        int16_t period_bars, days_per_bar, q, r;
        double stoc, stoc_diff;
        int16_t q_after, r_after;
    } cases[] = {
        {"q = r = 1", 3, 1, 1, 1, 100, 0, 1, 1},
        {"period in days", 1, 3, 2, 1, (100 + 100.0 / 3) / 2, 0, 2, 1},
        {"signal", 3, 1, 1, 2, 100, (100 - 100.0 / 3) / 2, 1, 2},
        {"periods raised", 3, 1, 0, 0, 100, 0, 1, 1},
        {"period of 1", 1, 1, 1, 1, 0, 0, 1, 1},
        {"period above the history", 6, 1, 1, 1, 0, 0, 1, 1},
        {"too short for the windows", 3, 1, 3, 3, 0, 0, 3, 3},
    };
    // A period of 1 gives 0 here, although the kernel itself gives 100 for n = 1 at bar 5. With q
    // = r = 3 the oldest window would need 5 - 6 + 3 >= 3, which fails, and both periods stay 3.
    for (const auto& c : cases) {
        PriceHistory history = historyOf(kBars);
        ColumnSpec column;
        column.period_bars = c.period_bars;
        column.days_per_bar = c.days_per_bar;
        column.stoc_period_2 = c.q;
        column.stoc_period_3 = c.r;
        StochasticColumnResult result = computeStochasticColumn(history, column);
        EXPECT_NEAR(result.stoc, c.stoc, 1e-4) << c.name;
        EXPECT_NEAR(result.stoc_diff, c.stoc_diff, 1e-4) << c.name;
        EXPECT_EQ(column.stoc_period_2, c.q_after) << c.name;
        EXPECT_EQ(column.stoc_period_3, c.r_after) << c.name;
    }
}

TEST(StochasticColumn, StoresIntoItsOwnCell) {
    RunTables tables;
    IndicatorSettings settings;
    settings.column_count = 1;
    // The column count has to be set before this call, which sizes the tables from the settings.
    sizeRunTables(tables, settings, 2);
    storeStochasticColumn(tables, 2, 1, {80, -5});
    EXPECT_EQ(tables.cells.at(2, 1).stoc, 80);
    EXPECT_EQ(tables.cells.at(2, 1).stoc_diff, -5);
    EXPECT_EQ(tables.cells.at(1, 1).stoc, 0);
}

}  // namespace
