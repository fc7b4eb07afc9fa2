#include "rankora/indicators/dmi_column.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rankora/indicators/price_bars.h"

namespace {

// Five bars; against the bar before: +DM 2, 0, 2, 0 and -DM 0, 2, 0, 2 at bars 2 to 5 from
// the highs and lows; true ranges 3, 4, 5 and 7. From the closes (9 11 8 12 7): +DM 2, 0,
// 4, 0 and -DM 0, 3, 0, 5.
const std::vector<Bar> kBars = {
    {9, 10, 8, 9, 0}, {10, 12, 9, 11, 0}, {10, 11, 7, 8, 0}, {9, 13, 8, 12, 0}, {12, 13, 6, 7, 0},
};

TEST(DirectionalMovement, TheLargerPositiveMoveCountsAlone) {
    const struct {
        const char* name;
        Bar before, now;
        int16_t hilo_mode;
        float plus, minus;
    } cases[] = {
        {"up", {1, 10, 8, 9, 0}, {1, 12, 9, 9, 0}, 0, 2, 0},
        {"down", {1, 10, 8, 9, 0}, {1, 9, 5, 9, 0}, 0, 0, 3},
        {"outside bar, up larger", {1, 10, 8, 9, 0}, {1, 13, 7, 9, 0}, 0, 3, 0},
        {"equal moves", {1, 10, 8, 9, 0}, {1, 11, 7, 9, 0}, 0, 0, 0},
        {"inside bar", {1, 10, 8, 9, 0}, {1, 9.5f, 8.5f, 9, 0}, 0, 0, 0},
        {"closes, rise", {1, 10, 8, 9, 0}, {1, 9, 5, 9.5f, 0}, 2, 0.5f, 0},
        {"closes, fall", {1, 10, 8, 9, 0}, {1, 13, 8.5f, 8, 0}, 2, 0, 1},
        {"closes, unchanged", {1, 10, 8, 9, 0}, {1, 13, 2, 9, 0}, 2, 0, 0},
    };
    for (const auto& c : cases) {
        PriceHistory history = historyOf({c.before, c.now});
        DirectionalMove move = directionalMovement(history, {c.hilo_mode, 0}, 2);
        EXPECT_FLOAT_EQ(move.plus, c.plus) << c.name;
        EXPECT_FLOAT_EQ(move.minus, c.minus) << c.name;
    }
}

TEST(DirectionalMovement, LimitedShadowsEndAtTheBodyTimesTheAtrFactor) {
    // Bodies 10-11 and 11-12; shadows up to 13 and 15, down to 8 and 9.
    PriceHistory history = historyOf({{10, 13, 8, 11, 0}, {12, 15, 9, 11, 0}});
    history.atr_ratio[2] = 0.1f;
    const struct {
        float multiplier;
        float plus, minus;
    } cases[] = {
        // C = 1.1: highs 13.2 and 12.1 (up 1.1), lows 10 and 10 / 1.1 (down -0.91).
        {1, 1.1f, 0},
        // C = 1: the shadows are ignored; highs 12 and 11, lows 11 and 10.
        {0, 1, 0},
        // C = 3: no limit; up 2, down -1.
        {20, 2, 0},
        // C = 0.5 (a negative multiplier): highs 6 and 5.5 (up 0.5), lows 22 and 20
        // (down -2).
        {-5, 0.5f, 0},
        // C = 0: the limited high is 0 for both bars and the low is left unlimited.
        {-10, 0, 0},
    };
    for (const auto& c : cases) {
        DirectionalMove move = directionalMovement(history, {1, c.multiplier}, 2);
        EXPECT_NEAR(move.plus, c.plus, 1e-5) << c.multiplier;
        EXPECT_NEAR(move.minus, c.minus, 1e-5) << c.multiplier;
    }
}

TEST(DirectionalMovement, FactorOfZeroLeavesTheLowUnlimited) {
    // The low falls from 9 to 8. A factor of 0 would divide the body bottom by 0; like a
    // negative factor it leaves the lows as they are and puts the highs at or below 0.
    PriceHistory history = historyOf({{10, 13, 9, 11, 0}, {12, 15, 8, 11, 0}});
    history.atr_ratio[2] = 0.1f;
    for (float multiplier : {-10.0f, -20.0f}) {
        DirectionalMove move = directionalMovement(history, {1, multiplier}, 2);
        EXPECT_EQ(move.plus, 0) << multiplier;
        EXPECT_EQ(move.minus, 1) << multiplier;
    }
}

TEST(DmiKernel, EachSmoothingCarriesTheAveragesItsOwnWay) {
    const PriceHistory history = historyOf(kBars);
    // Start averages over bars 2 and 3: +DM 1, -DM 1, true range 3.5.
    const struct {
        const char* name;
        int16_t smoothing, hilo_mode;
        double plus_4, minus_4, plus_5, minus_5, range_5;
    } cases[] = {
        // Wilder: +DM 1.5, 0.75; -DM 0.5, 1.25; true range 4.25, 5.625.
        {"wilder", 0, 0, 150 / 4.25, 50 / 4.25, 75 / 5.625, 125 / 5.625, 5.625},
        {"unknown five", 5, 0, 150 / 4.25, 50 / 4.25, 75 / 5.625, 125 / 5.625, 5.625},
        {"unknown minus two", -2, 0, 150 / 4.25, 50 / 4.25, 75 / 5.625, 125 / 5.625, 5.625},
        // k = 2/3: +DM 5/3, 5/9; -DM 1/3, 13/9; true range 4.5, 37/6.
        {"exponential", 1, 0, 500 / 13.5, 100 / 13.5, 3000.0 / 333, 7800.0 / 333, 37.0 / 6},
        // Windows of bars 3-4 and 4-5: +DM 1 and 1, -DM 1 and 1, true range 4.5 and 6.
        {"rolling", 2, 0, 100 / 4.5, 100 / 4.5, 100 / 6.0, 100 / 6.0, 6},
        // Closes, Wilder: +DM 1 -> 2.5 -> 1.25, -DM 1.5 -> 0.75 -> 2.875.
        {"closes", 0, 2, 250 / 4.25, 75 / 4.25, 125 / 5.625, 287.5 / 5.625, 5.625},
    };
    for (const auto& c : cases) {
        const DmiPrices prices{c.hilo_mode, 0};
        int16_t n = 2, s = 2;
        DmiLines at_4 = dmi_kernel(n, s, c.smoothing, history, prices, 4);
        EXPECT_NEAR(at_4.plus_di, c.plus_4, 1e-4) << c.name;
        EXPECT_NEAR(at_4.minus_di, c.minus_4, 1e-4) << c.name;
        DmiLines at_5 = dmi_kernel(n, s, c.smoothing, history, prices, 5);
        EXPECT_NEAR(at_5.plus_di, c.plus_5, 1e-4) << c.name;
        EXPECT_NEAR(at_5.minus_di, c.minus_5, 1e-4) << c.name;
        EXPECT_NEAR(at_5.plus_signal, (c.plus_4 + c.plus_5) / 2, 1e-4) << c.name;
        EXPECT_NEAR(at_5.minus_signal, (c.minus_4 + c.minus_5) / 2, 1e-4) << c.name;
        EXPECT_NEAR(at_5.average_true_range, c.range_5, 1e-5) << c.name;
        EXPECT_EQ(s, 2) << c.name;
    }
}

TEST(DmiKernel, WindowedEwmaOverTheLastSignalBars) {
    const PriceHistory history = historyOf(kBars);
    const struct {
        float m;
        double plus_4, minus_4, plus_5, minus_5;
    } cases[] = {
        // Multiplier 0: the simple averages of the two bars ending at bars 4 and 5.
        {0, 100 / 4.5, 100 / 4.5, 100 / 6.0, 100 / 6.0},
        // Multiplier 1: weights 1/4 and 3/4: bar 4 +DM 1.5, -DM 0.5, range 4.75; bar 5
        // +DM 0.5, -DM 1.5, range 6.5.
        {1, 150 / 4.75, 50 / 4.75, 50 / 6.5, 150 / 6.5},
    };
    for (const auto& c : cases) {
        int16_t n = 2, s = 2;
        DmiLines lines = ewma_dmi_kernel(n, c.m, s, history, {0, 0}, 5);
        EXPECT_NEAR(lines.plus_di, c.plus_5, 1e-4) << c.m;
        EXPECT_NEAR(lines.minus_di, c.minus_5, 1e-4) << c.m;
        EXPECT_NEAR(lines.plus_signal, (c.plus_4 + c.plus_5) / 2, 1e-4) << c.m;
        EXPECT_NEAR(lines.minus_signal, (c.minus_4 + c.minus_5) / 2, 1e-4) << c.m;
    }
}

TEST(DmiKernel, FlatHistoryHasNoRangeAndNoIndex) {
    const PriceHistory history = historyOfCloses({5, 5, 5, 5, 5, 5});
    for (int16_t smoothing : {0, 1, 2}) {
        int16_t n = 2, s = 2;
        DmiLines lines = dmi_kernel(n, s, smoothing, history, {0, 0}, 6);
        EXPECT_EQ(lines.plus_di, 0) << smoothing;
        EXPECT_EQ(lines.minus_di, 0) << smoothing;
        EXPECT_EQ(lines.plus_signal, 0) << smoothing;
    }
    // The windowed kernel divides by 0.000001 instead of 0.
    int16_t n = 2, s = 2;
    DmiLines lines = ewma_dmi_kernel(n, 0.5f, s, history, {0, 0}, 6);
    EXPECT_EQ(lines.plus_di, 0);
    EXPECT_EQ(lines.minus_di, 0);
    EXPECT_EQ(lines.minus_signal, 0);
}

TEST(DmiKernel, ShortHistoriesAndPeriods) {
    const PriceHistory history = historyOf(kBars);
    const struct {
        const char* name;
        int16_t n, s, bar;
        bool any_index;
        int16_t n_after, s_after;
    } cases[] = {
        {"fewer than n + 1 bars", 5, 2, 5, false, 5, 2}, {"n + 1 bars", 4, 1, 5, false, 4, 1},
        {"fewer than n + s bars", 2, 4, 5, true, 2, 1},  {"n + s bars", 2, 3, 5, true, 2, 3},
        {"periods below 1", 0, 0, 5, true, 1, 1},
    };
    for (const auto& c : cases) {
        int16_t n = c.n, s = c.s;
        DmiLines lines = dmi_kernel(n, s, 0, history, {0, 0}, c.bar);
        EXPECT_EQ(lines.plus_di != 0 || lines.minus_di != 0, c.any_index) << c.name;
        EXPECT_EQ(n, c.n_after) << c.name;
        EXPECT_EQ(s, c.s_after) << c.name;
    }
    // n + s bars: bar n + 1 has no index and counts as 0 in the signal lines.
    int16_t n = 2, s = 3;
    DmiLines lines = dmi_kernel(n, s, 0, history, {0, 0}, 5);
    EXPECT_NEAR(lines.plus_signal, (150 / 4.25 + 75 / 5.625) / 3, 1e-4);
    // The windowed kernel raises a signal period of 0 and still indexes the last bar.
    n = 2, s = 0;
    lines = ewma_dmi_kernel(n, 0, s, history, {0, 0}, 5);
    EXPECT_NEAR(lines.plus_di, 100 / 6.0, 1e-4);
    EXPECT_NEAR(lines.plus_signal, 100 / 6.0, 1e-4);
    EXPECT_EQ(s, 1);
}

TEST(DmiColumn, LineOrSignalLinesAndTheirDistance) {
    const double line = 75 / 5.625 - 125 / 5.625;
    const double signal = (150 / 4.25 + 75 / 5.625) / 2 - (50 / 4.25 + 125 / 5.625) / 2;
    const struct {
        const char* name;
        int16_t period_bars, days_per_bar, signal_period, smoothing, use_signal;
        double dmi, dmi_diff;
        int16_t signal_after;
    } cases[] = {
        {"indicator line", 2, 1, 2, 0, 0, line, line - signal, 2},
        {"signal lines", 2, 1, 2, 0, 1, signal, line - signal, 2},
        {"period in days", 1, 2, 2, 0, 1, signal, line - signal, 2},
        {"windowed ewma", 2, 1, 2, 3, 0, 0, 0, 2},  // multiplier 0: +DI = -DI at bars 4, 5
        {"signal period lowered", 2, 1, 7, 0, 1, line, 0, 1},
        {"period of 1", 1, 1, 2, 0, 0, 0, 0, 2},
        {"period above the history", 3, 2, 2, 0, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        PriceHistory history = historyOf(kBars);
        IndicatorSettings settings;
        settings.dmi_smoothing = c.smoothing;
        settings.dmi_multiplier = 0;
        settings.hilo_mode = 0;
        settings.use_signal_line[4] = c.use_signal;
        ColumnSpec column;
        column.period_bars = c.period_bars;
        column.days_per_bar = c.days_per_bar;
        column.signal_period = c.signal_period;
        DmiColumnResult result = computeDmiColumn(history, settings, column);
        EXPECT_NEAR(result.dmi, c.dmi, 1e-4) << c.name;
        EXPECT_NEAR(result.dmi_diff, c.dmi_diff, 1e-4) << c.name;
        EXPECT_EQ(column.signal_period, c.signal_after) << c.name;
    }
}

TEST(DmiColumn, StoresIntoItsOwnCell) {
    RunTables tables;
    IndicatorSettings settings;
    settings.column_count = 2;
    sizeRunTables(tables, settings, 2);
    storeDmiColumn(tables, 1, 2, {-7.5f, 2});
    EXPECT_EQ(tables.cells.at(1, 2).dmi, -7.5f);
    EXPECT_EQ(tables.cells.at(1, 2).dmi_diff, 2);
    EXPECT_EQ(tables.cells.at(1, 1).dmi, 0);
}

}  // namespace
