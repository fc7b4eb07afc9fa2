#include "rankora/indicators/efficiency_ratio.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rankora/indicators/kernel_form.h"
#include "rankora/indicators/roc_column.h"
#include "tests/rankora/indicators/price_series.h"

namespace {

IndicatorSettings settingsShowing(int16_t signal_line) {
    IndicatorSettings settings;
    settings.use_signal_line[2] = signal_line;
    return settings;
}

TEST(EfficiencyRatio, WorkedByHand) {
    const struct {
        const char* name;
        std::vector<float> closes;
        int16_t n, s;
        double value, signal;
    } cases[] = {
        {"straight rise", {1, 2, 3, 4, 5, 6}, 3, 2, 100, 100},
        {"straight fall", {6, 5, 4, 3, 2, 1}, 3, 2, -100, -100},
        // Up and down by the same step: no net change over an even window.
        {"alternating, even window", {1, 2, 1, 2, 1, 2, 1}, 2, 2, 0, 0},
        // Over three days the net change is one step of three: -1/3 at bar 7, 1/3 at bar 6.
        {"alternating, odd window", {1, 2, 1, 2, 1, 2, 1}, 3, 2, -100.0 / 3, 0},
        // Net 3 over a path of 1 + 1 + 2 + 1.
        {"mixed", {10, 11, 10, 12, 13}, 4, 1, 60, 60},
        // Bar 6: net 3 over 1 + 1 + 2 + 1 (60 %); bar 5: net 2 over 0 + 1 + 1 + 2 (50 %).
        {"two bars of signal", {10, 10, 11, 10, 12, 13}, 4, 2, 60, 55},
        {"unchanged close", {7, 7, 7, 7, 7}, 3, 2, 0, 0},
    };
    for (const auto& c : cases) {
        PriceHistory history = historyOf(c.closes);
        int16_t n = c.n, s = c.s;
        SignalLine line = efficiency_ratio(n, s, history.bar_close, history.last_bar);
        EXPECT_NEAR(line.value, c.value, 1e-4) << c.name;
        EXPECT_NEAR(line.signal, c.signal, 1e-4) << c.name;
        EXPECT_NEAR(line.difference, c.value - c.signal, 1e-4) << c.name;
        EXPECT_EQ(s, c.s) << c.name;  // enough history: the signal period stays
    }
}

// The ratio needs one bar more than its period; with fewer than period + signal period bars
// the signal line is the ratio itself.
TEST(EfficiencyRatio, ShortHistories) {
    const struct {
        const char* name;
        int bars;
        int16_t n, s;
        int16_t s_after;
        bool computed;
    } cases[] = {
        {"period bars only", 5, 5, 3, 3, false},
        {"one bar more", 6, 5, 3, 1, true},
        {"one bar short of the signal line", 7, 5, 3, 1, true},
        {"full signal line", 8, 5, 3, 3, true},
        {"signal period below 1", 8, 5, 0, 1, true},
        {"period below 1 is one bar", 3, 0, 2, 2, true},
    };
    for (const auto& c : cases) {
        std::vector<float> closes;
        for (int i = 1; i <= c.bars; ++i)
            closes.push_back(float(i * i));  // rising at a growing pace
        PriceHistory history = historyOf(closes);
        int16_t n = c.n, s = c.s;
        SignalLine line = efficiency_ratio(n, s, history.bar_close, history.last_bar);
        EXPECT_EQ(s, c.s_after) << c.name;
        EXPECT_EQ(line.value, c.computed ? 100.0f : 0.0f) << c.name;
        EXPECT_EQ(line.signal, c.computed ? 100.0f : 0.0f) << c.name;
        EXPECT_EQ(line.difference, 0.0f) << c.name;
    }
}

TEST(EfficiencyRatio, ColumnStepChoosesTheLineAndKeepsTheLoweredSignalPeriod) {
    // Bar 6: net 3 over 1 + 1 + 2 + 1 (60 %); bar 5: net 2 over 0 + 1 + 1 + 2 (50 %).
    PriceHistory history = historyOf({10, 10, 11, 10, 12, 13});
    const struct {
        ColumnSpec column;
        int16_t signal_line;
        float eff, eff_diff;
        int16_t signal_after;
    } cases[] = {
        {signalColumn(4, 1, 2), 0, 60, 5, 2},
        {signalColumn(2, 2, 2), 1, 55, 5, 2},
        {signalColumn(2, 2, 2), 7, 55, 5, 2},
        {signalColumn(4, 1, 3), 0, 60, 0, 1},  // 6 bars are fewer than 4 + 3
        {signalColumn(4, 1, 3), 1, 60, 0, 1},
        {signalColumn(1, 1, 2), 1, 0, 0, 2},  // a column period of 1 is not computed
        {signalColumn(6, 1, 2), 1, 0, 0, 2},  // exactly the period: one bar short
        {signalColumn(7, 1, 2), 1, 0, 0, 2},
    };
    for (const auto& c : cases) {
        ColumnSpec column = c.column;
        EfficiencyResult r =
            computeEfficiencyRatio(history, settingsShowing(c.signal_line), column);
        EXPECT_NEAR(r.eff, c.eff, 1e-4);
        EXPECT_NEAR(r.eff_diff, c.eff_diff, 1e-4);
        EXPECT_EQ(column.signal_period, c.signal_after);

        RunTables tables;
        tables.cells.size(1, 1);
        storeEfficiencyRatio(tables, 1, 1, r);
        EXPECT_EQ(tables.cells.at(1, 1).eff, r.eff);
        EXPECT_EQ(tables.cells.at(1, 1).eff_diff, r.eff_diff);
    }
}

// A signal period lowered by the ratio holds for the rate of change after it in the same
// column and for the next symbol, even one with history enough for the full signal line.
TEST(EfficiencyRatio, LoweredSignalPeriodHoldsForLaterIndicatorsAndSymbols) {
    IndicatorSettings settings;
    settings.use_signal_line[2] = 1;
    settings.use_signal_line[3] = 1;
    ColumnSpec column = signalColumn(2, 1, 3);

    PriceHistory short_history = historyOf({10, 11, 12, 10});  // fewer than 2 + 3 bars
    computeEfficiencyRatio(short_history, settings, column);
    EXPECT_EQ(column.signal_period, 1);
    // The change over two bars, 10 against 11, with a signal line of one bar.
    RocResult roc = computeRocColumn(short_history, settings, column);
    EXPECT_NEAR(roc.roc, (10 / 11.0 - 1) * 100, 1e-4);
    EXPECT_EQ(roc.roc_diff, 0.0f);

    // 100 % at bars 6 and 7, then 4 net over a path of 6 + 2 at bar 8: with the full signal
    // period of 3 the signal line would be 83.3.
    PriceHistory long_history = historyOf({1, 2, 4, 7, 11, 16, 22, 20});
    EfficiencyResult next = computeEfficiencyRatio(long_history, settings, column);
    EXPECT_EQ(next.eff, 50.0f);
    EXPECT_EQ(next.eff_diff, 0.0f);
    EXPECT_EQ(column.signal_period, 1);
}

// Against the efficiency ratio as the textbook forms it, in double: the absolute net change
// over the period divided by the sum of the absolute daily changes. The program keeps the
// sign of the net change and gives percent; its signal line is the mean of the last S
// ratios. Single-precision sums of N terms stay within a few N rounding steps.
TEST(EfficiencyRatio, AgreesWithTheTextbookRatioOnALongHistory) {
    std::vector<float> closes = walkingCloses(3000);
    PriceHistory history = historyOf(closes);
    auto close = [&](int bar) { return double(closes[size_t(bar - 1)]); };
    auto textbook = [&](int n, int bar) {
        double path = 0;
        for (int c = bar - n + 1; c <= bar; ++c)
            path += std::fabs(close(c) - close(c - 1));
        return std::fabs(close(bar) - close(bar - n)) / path;
    };
    const int bar = 3000;
    for (int16_t period : {5, 21, 63, 250, 1000}) {
        for (int16_t signal : {1, 9, 30}) {
            int16_t n = period, s = signal;
            SignalLine line = efficiency_ratio(n, s, history.bar_close, int16_t(bar));
            double ratio = textbook(period, bar);
            double mean = 0;
            for (int b = bar - signal + 1; b <= bar; ++b)
                mean += (close(b) >= close(b - period) ? 1 : -1) * textbook(period, b);
            mean = mean / signal * 100;
            double tolerance = 100 * (period + signal) * 6e-8;
            EXPECT_NEAR(std::fabs(line.value), ratio * 100, tolerance) << period;
            EXPECT_EQ(line.value >= 0, close(bar) >= close(bar - period)) << period;
            EXPECT_NEAR(line.signal, mean, tolerance) << period << " " << signal;
            EXPECT_NEAR(line.difference, line.value - mean, 2 * tolerance) << period;
        }
    }
}

// The fast form carries the path sums of the signal window side by side: every period and
// signal period, full and partial groups of sums, must give the plain form's bits.
TEST(EfficiencyRatio, TheFastFormGivesThePlainBits) {
    std::vector<float> closes = walkingCloses(3000);
    closes[700] = closes[699];  // an unchanged day among the changes
    PriceHistory history = historyOf(closes);
    for (int16_t period : {1, 2, 7, 8, 9, 63, 500, 1407, 2980}) {
        for (int16_t signal : {1, 3, 8, 9, 17, 40}) {
            SignalLine lines[2];
            for (KernelForm form : {KernelForm::plain, KernelForm::fast}) {
                setKernelForm(form);
                int16_t n = period, s = signal;
                lines[form == KernelForm::fast] =
                    efficiency_ratio(n, s, history.bar_close, history.last_bar);
            }
            setKernelForm(KernelForm::fast);
            EXPECT_EQ(std::bit_cast<uint32_t>(lines[0].value),
                      std::bit_cast<uint32_t>(lines[1].value))
                << period << " " << signal;
            EXPECT_EQ(std::bit_cast<uint32_t>(lines[0].signal),
                      std::bit_cast<uint32_t>(lines[1].signal))
                << period << " " << signal;
        }
    }
}

}  // namespace
