#include "rankora/indicators/money_flow.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rankora/indicators/price_bars.h"

namespace {

// Typical prices 9, 10, 9, 11, 11 and volumes 100 to 500. With p = 3 the window is bars 3
// to 5: bar 3 falls (9 < 10), bar 4 rises, bar 5 is unchanged.
const std::vector<Bar> kBars = {
    {9, 10, 8, 9, 100},   {10, 11, 9, 10, 200},  {10, 10, 8, 9, 300},
    {9, 12, 10, 11, 400}, {11, 12, 10, 11, 500},
};

MoneyFlowResult computeFor(const std::vector<Bar>& bars, int16_t period_bars, int16_t kind,
                           int16_t& signal_period) {
    PriceHistory history = historyOf(bars);
    IndicatorSettings settings;
    settings.mfi_kind = kind;
    ColumnSpec column;
    column.period_bars = period_bars;
    column.days_per_bar = 1;
    column.signal_period = signal_period;
    MoneyFlowResult result = computeMoneyFlow(history, settings, column);
    signal_period = column.signal_period;
    return result;
}

TEST(MoneyFlow, EachKindOfFlow) {
    const struct {
        const char* name;
        int16_t kind;
        double rising, falling;  // the sums after bar 5
    } cases[] = {
        {"volume x typical price", 1, 400 * 11, 300 * 9},
        {"typical price", 2, 11, 9},
        {"volume", 3, 400, 300},
        {"volume, kind 0", 0, 400, 300},
        // |volume x change of the close|: bar 3 -10 %, bar 4 +2/9, bar 5 0 (counts as rising).
        {"close change", 4, 400 * 2.0 / 9, 300 * 0.1},
    };
    // One bar more in front, so that the history holds p + q bars.
    std::vector<Bar> bars = {{8, 9, 7, 8, 50}};
    bars.insert(bars.end(), kBars.begin(), kBars.end());
    for (const auto& c : cases) {
        int16_t q = 3;
        MoneyFlowResult r = computeFor(bars, 3, c.kind, q);
        double mfi = 100 - 100 / (c.rising / c.falling + 1);
        // The first bar of the window has only a falling flow: its index is 0.
        EXPECT_NEAR(r.mfi, mfi, 1e-4) << c.name;
        EXPECT_NEAR(r.mfi_diff, mfi - (0 + mfi + mfi) / 3, 1e-4) << c.name;
        EXPECT_EQ(q, 3) << c.name;
    }
}

TEST(MoneyFlow, ZeroFallingSumCountsAsAMillionth) {
    const struct {
        const char* name;
        std::vector<float> closes;
        int16_t kind;
        double mfi;
    } cases[] = {
        // No falling bar: 11 / 0.000001 makes the index 100 less 0.0000091.
        {"never falls", {9, 10, 11}, 2, 100 - 100 / (21 / 0.000001 + 1)},
        // Only equal prices: nothing rises, nothing falls.
        {"flat", {9, 9, 9}, 1, 0},
        // The millionth stays in the falling sum: 9 falls after 10 rose.
        {"falls later", {9, 10, 9}, 2, 100 - 100 / (10 / (9 + 0.000001) + 1)},
        // A close of 0 before a bar leaves its change 0: a rise of no flow.
        {"close of 0 before", {5, 0, 4}, 4, 0},
        // Typical prices -1 then 1: a rising sum of 1 against a falling sum of -1 would
        // divide by 0; the index is 0 instead.
        {"rising cancels falling", {0, -1, 1}, 2, 0},
    };
    for (const auto& c : cases) {
        std::vector<Bar> bars;
        for (float x : c.closes)
            bars.push_back({x, x, x, x, 1000});
        int16_t q = 1;
        MoneyFlowResult r = computeFor(bars, 2, c.kind, q);
        EXPECT_NEAR(r.mfi, c.mfi, 1e-5) << c.name;
        EXPECT_EQ(r.mfi_diff, 0) << c.name;
    }
}

TEST(MoneyFlow, PeriodsAndTheSignalLine) {
    const struct {
        const char* name;
        int16_t period_bars, signal_period;
        bool computed;
        int16_t signal_after;
    } cases[] = {
        {"period of 1", 1, 2, false, 2},
        {"p bars", 5, 2, false, 2},                    // the kernel needs p + 1
        {"p + 1 bars", 4, 1, true, 1},                 // window bars 2 to 5
        {"fewer than p + q bars", 3, 3 + 1, true, 1},  // q lowered to 1
        {"signal period 0", 3, 0, true, 1},
        {"period above the history", 6, 2, false, 2},
    };
    for (const auto& c : cases) {
        int16_t q = c.signal_period;
        MoneyFlowResult r = computeFor(kBars, c.period_bars, 1, q);
        EXPECT_EQ(r.mfi != 0, c.computed) << c.name;
        EXPECT_EQ(q, c.signal_after) << c.name;
        if (!c.computed) {
            EXPECT_EQ(r.mfi_diff, 0) << c.name;
        }
    }
}

TEST(MoneyFlow, SignalLongerThanThePeriodAveragesZerosBeforeTheWindow) {
    // p = 2, q = 4 with 6 bars: the window is bars 5 and 6; bars 3 and 4 hold 0.
    std::vector<Bar> bars = kBars;
    bars.push_back({11, 13, 11, 12, 600});  // typical 12, rising
    int16_t q = 4;
    MoneyFlowResult r = computeFor(bars, 2, 3, q);
    // Bar 5 is unchanged (index 0 with a falling sum of 0.000001), bar 6 rises by 600.
    double mfi_6 = 100 - 100 / (600 / 0.000001 + 1);
    EXPECT_NEAR(r.mfi, mfi_6, 1e-5);
    EXPECT_NEAR(r.mfi_diff, mfi_6 - mfi_6 / 4, 1e-4);
    EXPECT_EQ(q, 4);
}

TEST(MoneyFlow, StoresIntoItsOwnCell) {
    RunTables tables;
    IndicatorSettings settings;
    settings.column_count = 2;
    sizeRunTables(tables, settings, 1);
    storeMoneyFlow(tables, 1, 2, {12.5f, -2});
    EXPECT_EQ(tables.cells.at(1, 2).mfi, 12.5f);
    EXPECT_EQ(tables.cells.at(1, 2).mfi_diff, -2);
    EXPECT_EQ(tables.cells.at(1, 1).mfi, 0);
}

}  // namespace
