#include "rankora/indicators/rsi_column.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rankora/indicators/price_bars.h"

namespace {

// Closes 10 11 10 12 12: changes +1, -1, +2, 0. With n = 2 the averages start at bars 2
// and 3 (rise 0.5, fall 0.5), and bars 4 and 5 get an index.
const std::vector<float> kCloses = {10, 11, 10, 12, 12};

// An unbroken rise has no fall: the ratio counts as 1000.
const float kAllRise = float(100 - 100.0 / 1001);

TEST(RsiKernel, IndexFromTheTwoAverages) {
    const struct {
        float u, d, rsi;
    } cases[] = {
        {3, 1, 75},       {0, 1, 0},  {1, 0, kAllRise},  // no fall: the ratio counts as 1000
        {0, 0, kAllRise}, {-1, 1, 0},                    // a ratio of -1 would divide by 0
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(rsiFromAverages(c.u, c.d), c.rsi) << c.u << "/" << c.d;
    }
}

TEST(RsiKernel, EachSmoothingCarriesTheAveragesItsOwnWay) {
    const Series close = seriesOf(kCloses);
    const struct {
        const char* name;
        int16_t smoothing;
        float rsi_4, rsi_5;  // the index at bars 4 and 5
    } cases[] = {
        // Wilder: rise (2 + 0.5) / 2 = 1.25, fall 0.25, then both halve: ratio 5.
        {"wilder", 0, float(100 - 100.0 / 6), float(100 - 100.0 / 6)},
        // k = 2/3: rise 0.5 + 1.5 * 2/3 = 1.5, fall 1/6; bar 5 shrinks both by 1/3.
        {"exponential", 1, 90, 90},
        // The window of bars 3 and 4 (rise 1, fall 0.5), then of bars 4 and 5 (no fall).
        {"rolling", 2, float(100 - 100.0 / 3), kAllRise},
        // An unknown smoothing averages the Wilder way.
        {"four", 4, float(100 - 100.0 / 6), float(100 - 100.0 / 6)},
        {"minus one", -1, float(100 - 100.0 / 6), float(100 - 100.0 / 6)},
        {"large", 32767, float(100 - 100.0 / 6), float(100 - 100.0 / 6)},
    };
    for (const auto& c : cases) {
        int16_t n = 2, s = 2;
        SignalLine at_4 = rsi_kernel(n, s, c.smoothing, close, 4);
        EXPECT_NEAR(at_4.value, c.rsi_4, 1e-4) << c.name;
        SignalLine at_5 = rsi_kernel(n, s, c.smoothing, close, 5);
        EXPECT_NEAR(at_5.value, c.rsi_5, 1e-4) << c.name;
        EXPECT_NEAR(at_5.signal, (double(c.rsi_4) + c.rsi_5) / 2, 1e-4) << c.name;
        EXPECT_NEAR(at_5.difference, (double(c.rsi_5) - c.rsi_4) / 2, 1e-4) << c.name;
        EXPECT_EQ(n, 2);
        EXPECT_EQ(s, 2);
    }
}

TEST(RsiKernel, WindowedEwmaGivesOnlyTheLastSignalBarsAnIndex) {
    const Series close = seriesOf(kCloses);
    const struct {
        float m;
        float rsi_4, rsi_5;
    } cases[] = {
        // Multiplier 0: the simple average of the two changes ending at each bar.
        {0, float(100 - 100.0 / 3), kAllRise},
        // Multiplier 1: weights 1/4 and 3/4; bar 4: rise 1.5, fall 0.25.
        {1, float(100 - 100.0 / 7), kAllRise},
    };
    for (const auto& c : cases) {
        int16_t n = 2, s = 2;
        SignalLine line = ewma_rsi_kernel(n, c.m, s, close, 5);
        EXPECT_NEAR(line.value, c.rsi_5, 1e-4) << c.m;
        EXPECT_NEAR(line.signal, (double(c.rsi_4) + c.rsi_5) / 2, 1e-4) << c.m;
        // With three signal bars the third (bar 3) has an index of its own, not 0: the
        // window of bars 2 and 3 has a rise of 1 and a fall of 1.
        s = 3;
        line = ewma_rsi_kernel(n, c.m, s, close, 5);
        double bar_3 = c.m == 0 ? 50 : 100 - 100 / (1 + 0.25 / 0.75);
        EXPECT_NEAR(line.signal, (bar_3 + c.rsi_4 + c.rsi_5) / 3, 1e-4) << c.m;
    }
}

TEST(RsiKernel, OnlyRisingAndOnlyFalling) {
    const struct {
        std::vector<float> closes;
        float rsi;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6}, kAllRise},
        {{6, 5, 4, 3, 2, 1}, 0},
    };
    for (const auto& c : cases) {
        const Series close = seriesOf(c.closes);
        for (int16_t smoothing : {0, 1, 2}) {
            int16_t n = 3, s = 1;
            EXPECT_FLOAT_EQ(rsi_kernel(n, s, smoothing, close, 6).value, c.rsi) << smoothing;
        }
        int16_t n = 3, s = 1;
        EXPECT_FLOAT_EQ(ewma_rsi_kernel(n, 0.5f, s, close, 6).value, c.rsi);
    }
}

TEST(RsiKernel, ShortHistoriesAndPeriods) {
    const Series close = seriesOf(kCloses);
    const struct {
        const char* name;
        int16_t n, s, bar;
        float value, signal;
        int16_t n_after, s_after;
    } cases[] = {
        // Fewer than n + 1 bars: nothing, and s is left as it is.
        {"short", 5, 3, 5, 0, 0, 5, 3},
        {"short, s 0", 5, 0, 5, 0, 0, 5, 0},
        // n + 1 bars: the averages start but no bar gets an index.
        {"n + 1 bars", 4, 1, 5, 0, 0, 4, 1},
        // Fewer than n + s bars: s is lowered to 1.
        {"s lowered", 2, 4, 5, float(100 - 100.0 / 6), float(100 - 100.0 / 6), 2, 1},
        // n + s bars: bar n + 1 has no index and counts as 0 in the signal line.
        {"n + s bars", 2, 3, 5, float(100 - 100.0 / 6), float(200 - 200.0 / 6) / 3, 2, 3},
        // Periods below 1 are raised: with n = 1 the averages are the last change alone,
        // and the flat last bar has neither rise nor fall.
        {"n 0", 0, -2, 5, kAllRise, kAllRise, 1, 1},
        {"n 0 after a fall", 0, -2, 3, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        int16_t n = c.n, s = c.s;
        SignalLine line = rsi_kernel(n, s, 0, close, c.bar);
        EXPECT_NEAR(line.value, c.value, 1e-4) << c.name;
        EXPECT_NEAR(line.signal, c.signal, 1e-4) << c.name;
        EXPECT_EQ(n, c.n_after) << c.name;
        EXPECT_EQ(s, c.s_after) << c.name;
    }
}

TEST(RsiKernel, WindowedEwmaShortHistoriesAndPeriods) {
    const Series close = seriesOf(kCloses);
    // n + 1 bars are enough for the windowed kernel: the last bar's window is bars 2 to
    // n + 1 (rises 1, 0, 2 and fall 1 with equal weights).
    int16_t n = 3, s = 2;
    SignalLine line = ewma_rsi_kernel(n, 0, s, close, 4);
    EXPECT_NEAR(line.value, 75, 1e-4);
    EXPECT_NEAR(line.signal, 75, 1e-4);
    EXPECT_EQ(s, 1);
    // Too short: nothing, s untouched.
    n = 4, s = 2;
    EXPECT_EQ(ewma_rsi_kernel(n, 0, s, close, 4).value, 0);
    EXPECT_EQ(s, 2);
    // A signal period of 0 still gives the last bar its index (raised to 1 first).
    n = 2, s = 0;
    line = ewma_rsi_kernel(n, 0, s, close, 5);
    EXPECT_FLOAT_EQ(line.value, kAllRise);
    EXPECT_FLOAT_EQ(line.signal, kAllRise);
    EXPECT_EQ(s, 1);
}

// One symbol of the closes in one column; use_signal_line(1) picks the signal line.
struct RsiColumnCase {
    const char* name;
    int16_t period_bars, days_per_bar, signal_period, smoothing, use_signal;
    float rsi_col, rsi_col_diff;
    int16_t signal_after;
};

TEST(RsiColumn, PeriodSignalLineAndSmoothing) {
    const float wilder = float(100 - 100.0 / 6);
    const float rolling_4 = float(100 - 100.0 / 3);
    const RsiColumnCase cases[] = {
        {"indicator line", 2, 1, 2, 0, 0, wilder, 0, 2},
        {"signal line", 2, 1, 2, 2, 1, float((double(rolling_4) + kAllRise) / 2),
         float((double(kAllRise) - rolling_4) / 2), 2},
        {"period in days", 1, 2, 2, 0, 0, wilder, 0, 2},
        {"windowed ewma", 2, 1, 2, 3, 0, kAllRise, float((double(kAllRise) - rolling_4) / 2), 2},
        {"unknown smoothing", 2, 1, 2, 7, 0, wilder, 0, 2},
        {"period of 1", 1, 1, 2, 0, 0, 0, 0, 2},
        {"period above the history", 6, 1, 2, 0, 0, 0, 0, 2},
        {"signal period lowered", 2, 1, 9, 0, 1, wilder, 0, 1},
    };
    for (const RsiColumnCase& c : cases) {
        PriceHistory history = historyOfCloses(kCloses);
        IndicatorSettings settings;
        settings.rsi_smoothing = c.smoothing;
        settings.rsi_multiplier = 0;
        settings.use_signal_line[1] = c.use_signal;
        ColumnSpec column;
        column.period_bars = c.period_bars;
        column.days_per_bar = c.days_per_bar;
        column.signal_period = c.signal_period;
        RsiColumnResult result = computeRsiColumn(history, settings, column);
        EXPECT_NEAR(result.rsi_col, c.rsi_col, 1e-4) << c.name;
        EXPECT_NEAR(result.rsi_col_diff, c.rsi_col_diff, 1e-4) << c.name;
        EXPECT_EQ(column.signal_period, c.signal_after) << c.name;
    }
}

TEST(RsiColumn, StoresIntoItsOwnCell) {
    RunTables tables;
    IndicatorSettings settings;
    settings.column_count = 2;
    sizeRunTables(tables, settings, 3);
    storeRsiColumn(tables, 2, 1, {61.5f, -2.5f});
    EXPECT_EQ(tables.cells.at(2, 1).rsi_col, 61.5f);
    EXPECT_EQ(tables.cells.at(2, 1).rsi_col_diff, -2.5f);
    EXPECT_EQ(tables.cells.at(2, 2).rsi_col, 0);
    EXPECT_EQ(tables.cells.at(1, 1).rsi_col, 0);
}

}  // namespace
