/*
 * Checks a kernel that compares a close with the one n bars earlier and averages the last s such
 * changes into a signal line, then a column step that picks which of the two lines to report and
 * hands the result to a table cell. Hand-worked closes cover short histories, and a long walk is
 * held against plain double arithmetic. The signal period is an in-out argument: a short history
 * can lower it, and the lowered value outlives the call.
 */
#include "rankora/indicators/roc_column.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/rankora/indicators/price_series.h"

namespace {

IndicatorSettings settingsShowing(int16_t signal_line) {
    IndicatorSettings settings;
    settings.use_signal_line[3] = signal_line;
    return settings;
}

TEST(RocKernel, WorkedByHand) {
    const struct {
        const char* name;
        std::vector<float> closes;
        int16_t n, s;
        double value, signal;
        int16_t s_after;
    } cases[] = {
        {"one bar", {4, 5}, 1, 1, 25, 25, 1},
        // Bar 4: 15 against 12; bar 3: 9 against 10.
        {"with a signal line", {10, 12, 9, 15}, 2, 2, 25, 7.5, 2},
        // The change from a close of 0 counts as 0 in the signal line too.
        {"from a zero close", {0, 8, 6, 12}, 2, 2, 50, 25, 2},
        {"only from a zero close", {0, 5, 6}, 2, 1, 0, 0, 1},
        // Fewer than 2 + 2 bars: the signal line is the change itself.
        {"signal period lowered", {10, 12, 9}, 2, 2, -10, -10, 1},
        {"period below 1 is one bar", {4, 5}, 0, 1, 25, 25, 1},
        {"period bars only", {4, 5}, 2, 1, 0, 0, 1},
        {"period bars only, signal period kept", {4, 5}, 2, 3, 0, 0, 3},
    };
    for (const auto& c : cases) {
        PriceHistory history = historyOf(c.closes);
        // Copies, because the kernel writes back the signal period it used. It is lowered when
        // there are more than n but fewer than n + s bars; with n bars or fewer it stays as given.
        int16_t n = c.n, s = c.s;
        SignalLine line = roc_kernel(n, s, history.bar_close, history.last_bar);
        EXPECT_NEAR(line.value, c.value, 1e-5) << c.name;
        EXPECT_NEAR(line.signal, c.signal, 1e-5) << c.name;
        EXPECT_NEAR(line.difference, c.value - c.signal, 1e-5) << c.name;
        EXPECT_EQ(s, c.s_after) << c.name;
    }
}

TEST(RocColumn, ColumnStep) {
    // Bar 4: 15 against 12 (25 %); bar 3: 9 against 10 (-10 %); bar 4 against bar 3: 66.7 %.
    PriceHistory history = historyOf({10, 12, 9, 15});
    const struct {
        const char* name;
        ColumnSpec column;
        int16_t signal_line;
        double roc, roc_diff;
    } cases[] = {
        {"change", signalColumn(2, 1, 2), 0, 25, 17.5},
        {"signal line", signalColumn(1, 2, 2), 1, 7.5, 17.5},
        {"any flag but 0 shows the signal line", signalColumn(2, 1, 2), -1, 7.5, 17.5},
        {"column period 1", signalColumn(1, 1, 1), 0, 100.0 * 6 / 9, 0},
        {"exactly the period", signalColumn(4, 1, 2), 1, 0, 0},
        {"exactly the period, the change", signalColumn(2, 2, 2), 0, 0, 0},
        {"longer than the history", signalColumn(5, 1, 2), 0, 0, 0},
    };
    for (const auto& c : cases) {
        ColumnSpec column = c.column;
        RocResult r = computeRocColumn(history, settingsShowing(c.signal_line), column);
        EXPECT_NEAR(r.roc, c.roc, 1e-4) << c.name;
        EXPECT_NEAR(r.roc_diff, c.roc_diff, 1e-4) << c.name;
        // The signal period survives in these cases: each has either bars enough for both periods,
        // as 2 + 2 of the 4, or no more bars than the period, where the result is 0.
        EXPECT_EQ(column.signal_period, c.column.signal_period) << c.name;

        RunTables tables;
        tables.cells.size(2, 3);
        storeRocColumn(tables, 2, 3, r);
        EXPECT_EQ(tables.cells.at(2, 3).roc, r.roc) << c.name;
        EXPECT_EQ(tables.cells.at(2, 3).roc_diff, r.roc_diff) << c.name;
    }
}

TEST(RocColumn, LoweredSignalPeriodStaysInTheColumn) {
    ColumnSpec column = signalColumn(2, 1, 3);
    // Four bars are fewer than 2 + 3: the signal line is the change of bar 4.
    RocResult first = computeRocColumn(historyOf({10, 12, 9, 15}), settingsShowing(1), column);
    EXPECT_NEAR(first.roc, 25, 1e-5);
    EXPECT_EQ(first.roc_diff, 0.0f);
    EXPECT_EQ(column.signal_period, 1);
    // The next symbol has history enough for three bars, but the period stays 1.
    RocResult next =
        computeRocColumn(historyOf({10, 10, 10, 10, 10, 20}), settingsShowing(1), column);
    EXPECT_NEAR(next.roc, 100, 1e-5);
    // Three signal bars would average the changes 0, 0 and 100 to 33.3 and leave a difference of
    // 66.7, so a 0 here shows that the lowered period was used.
    EXPECT_EQ(next.roc_diff, 0.0f);
    EXPECT_EQ(column.signal_period, 1);
}

// Against the plain rate of change formed in double, (close / close n bars earlier - 1) x
// 100, and the mean of the last S of them, on a long history.
TEST(RocKernel, AgreesWithThePlainRateOfChangeOnALongHistory) {
    std::vector<float> closes = walkingCloses(3000);
    PriceHistory history = historyOf(closes);
    // Bars count from 1, the vector from 0.
    auto close = [&](int bar) { return double(closes[size_t(bar - 1)]); };
    auto plain = [&](int n, int bar) { return (close(bar) / close(bar - n) - 1) * 100; };
    // Bar 1500 checks that the kernel ends at the bar it is given, not at the end of the history.
    // The deepest reach is bar 1500 - 9 - 1000 = 491, so no signal period is lowered.
    for (int bar : {3000, 1500}) {
        for (int16_t period : {1, 3, 21, 250, 1000}) {
            for (int16_t signal : {1, 10}) {
                int16_t n = period, s = signal;
                SignalLine line = roc_kernel(n, s, history.bar_close, int16_t(bar));
                double mean = 0;
                double largest = 1;
                for (int b = bar - signal + 1; b <= bar; ++b) {
                    mean += plain(period, b);
                    largest = std::max(largest, std::fabs(plain(period, b)));
                }
                mean /= signal;
                // The bound grows with the largest change and the number of terms: 50 % over 10
                // signal bars allows 50 x 12 x 6e-8 = 3.6e-5. Starting largest at 1 keeps it from
                // vanishing when changes are near 0.
                double tolerance = largest * (signal + 2) * 6e-8;
                EXPECT_NEAR(line.value, plain(period, bar), tolerance) << period << " " << bar;
                EXPECT_NEAR(line.signal, mean, tolerance) << period << " " << signal;
                // Value and mean may each be off by the tolerance, in opposite directions.
                EXPECT_NEAR(line.difference, plain(period, bar) - mean, 2 * tolerance) << period;
            }
        }
    }
}

}  // namespace
