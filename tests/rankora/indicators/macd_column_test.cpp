#include "rankora/indicators/macd_column.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rankora/indicators/price_series.h"

namespace {

ColumnSpec columnOf(int16_t period_bars, int16_t days_per_bar, int16_t macd_fast_period = 0) {
    ColumnSpec column;
    column.period_bars = period_bars;
    column.days_per_bar = days_per_bar;
    column.macd_fast_period = macd_fast_period;
    return column;
}

// Simple averages: ewma with multiplier 0.
IndicatorSettings settingsOf(float fast_factor, float multiplier = 0, int16_t kind = 0) {
    IndicatorSettings settings;
    settings.macd_fast_factor = fast_factor;
    settings.macd_col_multiplier = multiplier;
    settings.macd_col_kind = kind;
    return settings;
}

std::vector<float> risingCloses(int bars) {
    std::vector<float> closes;
    for (int i = 1; i <= bars; ++i)
        closes.push_back(float(i));
    return closes;
}

// Column period 4, fast period 2, simple averages. The count looks back until the
// difference of the averages changes sign; below bar 4 the slow average is 0, below bar 2
// the fast one too.
TEST(MacdColumn, WorkedByHand) {
    const struct {
        const char* name;
        std::vector<float> closes;
        double macd;
        int16_t direction, crossover, crossover_signed;
    } cases[] = {
        // Averages 8.5 and 9.5 at bar 10, 7.5 and 8.5 at bar 9; the difference is -1 down to
        // bar 4, -2.5 and -1.5 at bars 3 and 2 and 0 at bar 1.
        {"rise", risingCloses(10), (10 / 8.5 - 1) * 100 - (10 / 9.5 - 1) * 100, -1, 8, 8},
        // Averages 4.5 and 3.5 at bar 9, 5 and 4.5 at bar 8; the difference is 1 and 0.5 at
        // bars 9 and 8 and -0.5 at bar 7.
        {"turn down",
         {1, 2, 3, 4, 5, 6, 5, 4, 3},
         (3 / 4.5 - 1) * 100 - (3 / 3.5 - 1) * 100,
         -1,
         1,
         -1},
        // The close lies on both averages: the difference is 0 down to bar 4 and the slow
        // average drops to 0 at bar 3.
        {"flat", std::vector<float>(10, 5.0f), 0, 0, 6, 6},
    };
    for (const auto& c : cases) {
        PriceHistory history = historyOf(c.closes);
        ColumnSpec column = columnOf(4, 1);
        MacdResult r = computeMacdColumn(history, settingsOf(0.5f), column);
        EXPECT_NEAR(r.macd_col, c.macd, 1e-4) << c.name;
        EXPECT_EQ(r.direction, c.direction) << c.name;
        EXPECT_EQ(r.crossover, c.crossover) << c.name;
        EXPECT_EQ(r.fast_period, 2) << c.name;

        RunTables tables;
        tables.cells.size(2, 2);
        storeMacdColumn(tables, 1, 2, r);
        const CellResults& cell = tables.cells.at(1, 2);
        EXPECT_EQ(cell.macd_col, r.macd_col) << c.name;
        EXPECT_EQ(cell.macd_col_dir, c.direction) << c.name;
        EXPECT_EQ(cell.macd_cross, c.crossover) << c.name;
        EXPECT_EQ(cell.macd_cross_signed, c.crossover_signed) << c.name;
    }
}

TEST(MacdColumn, FastPeriod) {
    const struct {
        const char* name;
        ColumnSpec column;
        float fast_factor;
        int16_t fast_period;
        int16_t column_fast_after;
    } cases[] = {
        {"12.5 rounds to even", columnOf(25, 1, 7), 0.5f, 12, 7},
        {"13.5 rounds to even", columnOf(27, 1, 7), 0.5f, 14, 7},
        {"at least 1", columnOf(10, 1, 7), 0.01f, 1, 7},
        {"column period of grouped days", columnOf(5, 5, 7), 0.4f, 10, 7},
        {"column's own, longer than the column period", columnOf(10, 1, 30), 0, 30, 30},
        {"column's own, raised to 1", columnOf(10, 1, 0), 0, 1, 1},
        {"column's own, raised from below 0", columnOf(10, 1, -3), 0, 1, 1},
    };
    PriceHistory history = historyOf(risingCloses(40));
    for (const auto& c : cases) {
        ColumnSpec column = c.column;
        MacdResult r = computeMacdColumn(history, settingsOf(c.fast_factor), column);
        EXPECT_EQ(r.fast_period, c.fast_period) << c.name;
        EXPECT_EQ(column.macd_fast_period, c.column_fast_after) << c.name;
        // The MACD percent is the one of these two periods.
        int16_t slow = int16_t(c.column.period_bars * c.column.days_per_bar);
        int16_t fast = c.fast_period;
        EXPECT_EQ(r.macd_col, macd_percent(slow, fast, 0, 0, history.bar_close, 40)) << c.name;
    }
}

// The kind of the settings chooses the averages of the column too: 1 the recursive one,
// any other value the weighted one (closes 2 4 8, see MacdPercent below).
TEST(MacdColumn, KindFromTheSettings) {
    PriceHistory history = historyOf({2, 4, 8});
    const struct {
        int16_t kind;
        double expected;
    } cases[] = {{1, (8 / 6.5 - 1) * 100}, {0, (8 / 7.0 - 1) * 100}, {2, (8 / 7.0 - 1) * 100}};
    for (const auto& c : cases) {
        ColumnSpec column = columnOf(2, 1);
        MacdResult r = computeMacdColumn(history, settingsOf(0.5f, 1.0f, c.kind), column);
        EXPECT_EQ(r.fast_period, 1) << c.kind;
        EXPECT_NEAR(r.macd_col, c.expected, 1e-4) << c.kind;
    }
}

TEST(MacdColumn, ColumnPeriodOneOrLongerThanTheHistoryGivesZeros) {
    PriceHistory history = historyOf(risingCloses(10));
    const ColumnSpec columns[] = {columnOf(1, 1, 0), columnOf(11, 1, 0), columnOf(3, 4, 0)};
    for (const ColumnSpec& given : columns) {
        ColumnSpec column = given;
        MacdResult r = computeMacdColumn(history, settingsOf(0), column);
        EXPECT_EQ(r.macd_col, 0.0f);
        EXPECT_EQ(r.direction, 0);
        EXPECT_EQ(r.crossover, 0);
        EXPECT_EQ(column.macd_fast_period, 0);  // no average was formed
    }
}

// The search looks back one bar per line of the price file, at most 999 bars: below that a
// rising history keeps its sign; above it the averages run out first.
TEST(MacdColumn, CrossoverLookBack) {
    const struct {
        int bars, extra_lines;
        int16_t crossover;
    } cases[] = {
        {500, 0, 498},  // stops where the fast average runs out, at bar 1
        {500, 200, 498},
        {1200, 0, 999},  // bars 1200 down to 201 keep the sign
        {1200, 300, 999},
    };
    for (const auto& c : cases) {
        PriceHistory history = historyOf(risingCloses(c.bars), c.extra_lines);
        ColumnSpec column = columnOf(4, 1);
        EXPECT_EQ(computeMacdColumn(history, settingsOf(0.5f), column).crossover, c.crossover)
            << c.bars;
    }
}

// Closes 2 4 8 at bar 3. The ewma with multiplier 1 over two bars weighs the newer close 3
// times the older: (4 + 3 x 8) / 4 = 7. The ema_k over two bars starts from (2 + 3 x 4) / 4 =
// 3.5 at bar 2 and moves 2/3 of the way to 8: 6.5. Over one bar both are the close itself.
TEST(MacdPercent, KindOneIsTheRecursiveAverageAnyOtherTheWeighted) {
    PriceHistory history = historyOf({2, 4, 8});
    const struct {
        int16_t kind;
        double expected;
    } cases[] = {
        {1, (8 / 6.5 - 1) * 100},
        {0, (8 / 7.0 - 1) * 100},
        {2, (8 / 7.0 - 1) * 100},
        {-1, (8 / 7.0 - 1) * 100},
    };
    for (const auto& c : cases) {
        int16_t slow = 2, fast = 1;
        EXPECT_NEAR(macd_percent(slow, fast, 1.0f, c.kind, history.bar_close, 3), c.expected, 1e-4)
            << c.kind;
    }
}

TEST(MacdPercent, ZeroAverageAndPeriodsBelowOne) {
    PriceHistory history = historyOf({2, 4, 8});
    // The slow period is longer than the history: its average is 0 and so is its percent.
    int16_t slow = 5, fast = 2;
    EXPECT_NEAR(macd_percent(slow, fast, 0, 0, history.bar_close, 3), -(8 / 6.0 - 1) * 100, 1e-4);
    // Periods below 1 are raised to 1 in the caller's variables.
    slow = 0;
    fast = -2;
    EXPECT_EQ(macd_percent(slow, fast, 0, 1, history.bar_close, 3), 0.0f);
    EXPECT_EQ(slow, 1);
    EXPECT_EQ(fast, 1);
}

}  // namespace
