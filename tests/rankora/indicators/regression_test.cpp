#include "rankora/indicators/regression.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rankora/indicators/price_series.h"

namespace {

ColumnSpec columnOf(int16_t period_bars, int16_t days_per_bar) {
    ColumnSpec column;
    column.period_bars = period_bars;
    column.days_per_bar = days_per_bar;
    return column;
}

IndicatorSettings settingsOf(int16_t roc_total, int16_t avg_days) {
    IndicatorSettings settings;
    settings.roc_total = roc_total;
    settings.avg_days = avg_days;
    return settings;
}

// Small windows fitted by hand, the bar number as abscissa. For closes 1 3 2 4 the line is
// L = 0.8 x + 0.5 (1.3 2.1 2.9 3.7); the largest earlier deviation above it is 0.9 at bar 2,
// divided by that bar's close 3, so RF = (0.3 / 3.7) / (0.9 / 3). The relative distances
// 0.3/1.3, 0.9/2.1, 0.9/2.9, 0.3/3.7 have a standard deviation of 0.126282, so
// SD = (0.3 / 3.7) / (2 x 0.126282).
TEST(RegressionFit, WindowsWorkedByHand) {
    const struct {
        const char* name;
        std::vector<float> closes;
        int16_t n;
        float rise, slope, channel, deviation;
    } cases[] = {
        {"straight rise", {1, 2, 3, 4, 5}, 5, 4.0f, 1.0f / 3, 0, 0},
        {"last close above", {1, 3, 2, 4}, 4, 2.4f / 1.3f, 0.8f / 2.5f, 0.2702703f, 0.3210323f},
        // Only the last four bars are fitted: the same line, shifted by two bars.
        {"window ends at bar",
         {100, 50, 1, 3, 2, 4},
         4,
         2.4f / 1.3f,
         0.8f / 2.5f,
         0.2702703f,
         0.3210323f},
        // L = -0.8 x + 4.5; the last close lies 0.3 below 1.3, the deepest earlier deviation
        // is 0.9 below at bar 2, whose close is 2: RF = (-0.3 / 1.3) / (0.9 / 2).
        {"last close below", {4, 2, 3, 1}, 4, -2.4f / 3.7f, -0.8f / 2.5f, -0.5128205f, -0.9137074f},
        // A falling line keeps a negative slope when the mean close is negative too.
        {"falling below zero", {-1, -2, -3, -4}, 4, 3.0f, -0.4f, 0, 0},
    };
    for (const auto& c : cases) {
        PriceHistory history = historyOf(c.closes);
        RegressionFit fit = regression_fit(c.n, history.bar_close, history.last_bar);
        EXPECT_FLOAT_EQ(fit.rise, c.rise) << c.name;
        EXPECT_FLOAT_EQ(fit.slope, c.slope) << c.name;
        EXPECT_NEAR(fit.channel, c.channel, 1e-6) << c.name;
        EXPECT_NEAR(fit.deviation, c.deviation, 1e-6) << c.name;
    }
}

// A flat window whose last close jumps above every earlier close: the line tilts up to
// L = 0.8 x + 3.4 (4.2 5.0 5.8 6.6 7.4), so the first bar lies 0.8 above it and the channel
// has a half-width of 0.8 / 5 on the upper side. RF = (1.6 / 7.4) / (0.8 / 5), not 0.
TEST(RegressionFit, JumpAfterAFlatWindowMeetsTheChannelOfTheFirstBar) {
    PriceHistory history = historyOf({5, 5, 5, 5, 9});
    RegressionFit fit = regression_fit(5, history.bar_close, history.last_bar);
    EXPECT_NEAR(fit.channel, (1.6 / 7.4) / (0.8 / 5), 1e-6);
    EXPECT_GT(fit.channel, 1.0f);  // the last close lies outside the channel
    EXPECT_NEAR(fit.rise, 3.2 / 4.2, 1e-6);
    EXPECT_NEAR(fit.slope, 0.8 / 5.8, 1e-6);
    // Relative distances 0.8/4.2, 0, 0.8/5.8, 1.6/6.6, 1.6/7.4.
    EXPECT_NEAR(fit.deviation, 1.257814, 1e-6);
}

// A line value of 0 inside the window, or a close of 0 where the largest deviation lies,
// makes each quotient by it 0; nothing else changes.
TEST(RegressionFit, ZeroDivisorsGiveZeroQuotients) {
    const struct {
        const char* name;
        std::vector<float> closes;
        float rise, slope, channel, deviation;
    } cases[] = {
        // L(1) = 0: the rise is 0.
        {"line starts at 0", {0, 1, 2, 3}, 0, 1 / 1.5f, 0, 0},
        // L(4) = 0: the position of the last close is 0, and so are RF and SD.
        {"line ends at 0", {3, 2, 1, 0}, -1, -1 / 1.5f, 0, 0},
        // L = 2 - x passes 0 at bar 2. Relative distances 1/1, 0, 1/-1, 1/-2; the last
        // close lies 1 above L(4) = -2 (E = -0.5); the deepest earlier deviation is -1 at
        // bar 2, whose close is -1 (W = -1).
        {"line crosses 0 inside", {2, -1, -2, -1}, -3, -2, 0.5f, -0.3380617f},
        // L = 2 x - 3: the largest earlier deviation, 1 at bar 1, stands at a close of 0,
        // so the channel has no width. Relative distances 1/-1, 1/1, 1/3, 1/5; E = 0.2.
        {"zero close at the widest deviation", {0, 0, 2, 6}, -6, 1, 0, 0.138675f},
    };
    for (const auto& c : cases) {
        PriceHistory history = historyOf(c.closes);
        RegressionFit fit = regression_fit(4, history.bar_close, history.last_bar);
        EXPECT_FLOAT_EQ(fit.rise, c.rise) << c.name;
        EXPECT_FLOAT_EQ(fit.slope, c.slope) << c.name;
        EXPECT_NEAR(fit.channel, c.channel, 1e-6) << c.name;
        EXPECT_NEAR(fit.deviation, c.deviation, 1e-6) << c.name;
    }
}

TEST(Regression, ColumnPeriodOneOrLongerThanTheHistoryGivesZeros) {
    PriceHistory history = historyOf({1, 3, 2, 4, 6});
    const struct {
        ColumnSpec column;
        int16_t roc_total;
    } cases[] = {
        {columnOf(1, 1), 1}, {columnOf(1, 1), 0}, {columnOf(3, 2), 1},
        {columnOf(3, 2), 0}, {columnOf(6, 1), 0},
    };
    for (const auto& c : cases) {
        RegressionResult r = computeRegression(history, settingsOf(c.roc_total, 5), c.column);
        EXPECT_EQ(r.rgr, 0.0f);
        EXPECT_EQ(r.rgr_sd, 0.0f);
        EXPECT_EQ(r.rgr_rf, 0.0f);
    }
}

// RGR is the rise of the line in percent (TOTAL) or the relative slope per bar scaled to
// AVG_DAYS days. Closes 498 ... 502 rise 1 a day around a mean of 500: s = 0.002.
TEST(Regression, TotalAndBarAverageForms) {
    const struct {
        ColumnSpec column;
        int16_t roc_total, avg_days;
        double rgr;
    } cases[] = {
        {columnOf(5, 1), 1, 5, 4.0 / 498 * 100},
        {columnOf(5, 1), 0, 5, 1.0},   // 1 x 0.002 x 100 x 5 / 1
        {columnOf(5, 1), 0, 21, 4.2},  // 1 x 0.002 x 100 x 21 / 1
        {columnOf(1, 5), 0, 21, 4.2},  // 5 x 0.002 x 100 x 21 / 5
        {columnOf(1, 5), 2, 1, 0.2},   // any other ROC_TOTAL is BAR AVG
    };
    PriceHistory history = historyOf({498, 499, 500, 501, 502});
    for (const auto& c : cases) {
        RegressionResult r =
            computeRegression(history, settingsOf(c.roc_total, c.avg_days), c.column);
        EXPECT_FLOAT_EQ(r.rgr, float(c.rgr)) << c.roc_total << " " << c.avg_days;
        EXPECT_EQ(r.rgr_sd, 0.0f);
        EXPECT_EQ(r.rgr_rf, 0.0f);
    }
}

// A long straight history, close = 100 + x / 4 at bar x: the fitted line is the history
// itself, so RGR is the exact rise and no close deviates from the line. With single-precision
// sums over bar numbers in the thousands the slope would be lost.
TEST(Regression, LongStraightHistoryFitsExactly) {
    std::vector<float> closes;
    for (int x = 1; x <= 5000; ++x)
        closes.push_back(float(100 + x / 4.0));
    PriceHistory history = historyOf(closes);
    const ColumnSpec columns[] = {columnOf(200, 20), columnOf(40, 5), columnOf(21, 1),
                                  columnOf(2, 1)};
    for (const ColumnSpec& column : columns) {
        int n = column.period_bars * column.days_per_bar;
        double first = 100 + (5000 - n + 1) / 4.0;
        double last = 100 + 5000 / 4.0;
        double mean = (first + last) / 2;
        RegressionResult total = computeRegression(history, settingsOf(1, 5), column);
        EXPECT_FLOAT_EQ(total.rgr, float((last - first) / first * 100)) << n;
        EXPECT_EQ(total.rgr_sd, 0.0f) << n;
        EXPECT_EQ(total.rgr_rf, 0.0f) << n;
        RegressionResult bar_avg = computeRegression(history, settingsOf(0, 21), column);
        EXPECT_FLOAT_EQ(bar_avg.rgr, float(0.25 / mean * 100 * 21)) << n;
        EXPECT_EQ(bar_avg.rgr_sd, 0.0f) << n;
        EXPECT_EQ(bar_avg.rgr_rf, 0.0f) << n;
    }
}

TEST(Regression, StoresIntoTheCellOfSymbolAndColumn) {
    RunTables tables;
    tables.cells.size(3, 2);
    RegressionResult result;
    result.rgr = 1.5f;
    result.rgr_sd = -0.25f;
    result.rgr_rf = 0.75f;
    storeRegression(tables, 2, 1, result);
    EXPECT_EQ(tables.cells.at(2, 1).rgr, 1.5f);
    EXPECT_EQ(tables.cells.at(2, 1).rgr_sd, -0.25f);
    EXPECT_EQ(tables.cells.at(2, 1).rgr_rf, 0.75f);
    EXPECT_EQ(tables.cells.at(1, 1).rgr, 0.0f);
    EXPECT_EQ(tables.cells.at(2, 2).rgr, 0.0f);
}

}  // namespace
