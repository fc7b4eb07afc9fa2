/*
 * Checks the per-bar chart series against the average and channel functions called directly for
 * each bar, on generated histories longer than, equal to and shorter than the 250-bar window. A
 * hand-built stop trail supplies the stop values. A second test covers storing finished charts in
 * the run tables, which takes effect only once the chart table has been sized.
 */
#include "rankora/indicators/chart_bars.h"

#include <gtest/gtest.h>

#include <string>

#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/price_channel.h"
#include "tests/rankora/indicators/price_bars.h"

namespace {

// A generated history with a date on every bar (28 days a month, from January 2025).
PriceHistory datedHistory(int count) {
    PriceHistory history = generatedHistory(count, 7);
    for (int b = 1; b <= history.last_bar; ++b) {
        // Bar 28 is 01/28/2025 and bar 29 is 02/01/2025. Twelve such months take 336 bars, so the
        // year would turn at bar 337.
        int day = 1 + (b - 1) % 28, month = 1 + (b - 1) / 28 % 12, year = 2025 + (b - 1) / 336;
        char text[16];
        std::snprintf(text, sizeof text, "%02d/%02d/%d", month, day, year);
        history.bar_date[b] = text;
    }
    return history;
}

IndicatorSettings chartSettings() {
    IndicatorSettings settings;
    settings.column_count = 2;
    settings.columns.size(2);
    settings.columns[2] = {4, 5, 0.5f, 0};  // a daily average of 20 days, EWMA
    settings.channel_period_a = 15;
    settings.channel_price = 1;
    return settings;
}

// The last 250 bars (all of a shorter history); the sort column's daily average, channel
// A and the stop where they exist, 0 where they do not.
TEST(ChartBars, TheLastBarsWithTheirAverageChannelAndStop) {
    const struct {
        int bars;
        int16_t first;
    } cases[] = {{260, 11}, {250, 1}, {40, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bars);
        PriceHistory history = datedHistory(c.bars);
        IndicatorSettings settings = chartSettings();
        EXPECT_EQ(firstChartBar(history), c.first);
        StopTrail trail;
        trail.first_bar = c.first;
        // Only even bars from 30 on get a stop, so the bars between must come out as 0. The level
        // equals the bar number, which exposes a shifted index; bar 30 is not on the long side,
        // bar 32 is.
        for (int16_t b = 30; b <= history.last_bar; b += 2) {
            trail.bar.push_back(b);
            trail.level.push_back(float(b));
            trail.long_side.push_back(int8_t(b % 4 == 0));
        }
        ChartBars chart = computeChartBars(history, settings, 2, trail);
        size_t count = size_t(history.last_bar - c.first + 1);
        ASSERT_EQ(chart.close.size(), count);
        // Dates are one string of 10 characters per bar without separators, so bar i's date starts
        // at 10 * i.
        ASSERT_EQ(chart.dates.size(), 10 * count);
        // The fixed January holds because the first charted bar is 1 or 11, within the first 28.
        EXPECT_EQ(chart.dates.substr(0, 10), "2025-01-" + history.bar_date[c.first].substr(3, 2));
        for (size_t i = 0; i < count; ++i) {
            int16_t b = int16_t(c.first + int(i));
            SCOPED_TRACE(b);
            EXPECT_EQ(chart.close[i], history.bar_close[b]);
            int16_t n = 20;
            EXPECT_EQ(chart.average[i],
                      b < 20 ? 0.0f : moving_average(0, n, 0.5f, history.bar_close, b));
            PriceChannel channel = priceChannel(history, b, 15, 1);
            // A 15-bar channel first appears at bar 16; bar 15 still gives 0.
            EXPECT_EQ(chart.channel_high[i], b <= 15 ? 0.0f : channel.high);
            EXPECT_EQ(chart.channel_low[i], b <= 15 ? 0.0f : channel.low);
            bool stopped = b >= 30 && b % 2 == 0;
            EXPECT_EQ(chart.stop[i], stopped ? float(b) : 0.0f);
            EXPECT_EQ(chart.long_side[i], stopped && b % 4 == 0 ? 1 : 0);
        }
    }
}

TEST(ChartBars, KeptOnlyForARunThatKeepsCharts) {
    RunTables tables;
    EXPECT_FALSE(keepsCharts(tables));
    ChartBars bars;
    bars.close = {1, 2};
    storeChartBars(tables, 1, bars);
    // Storing must not size the table itself, or the run would start keeping charts.
    EXPECT_EQ(tables.charts.upper(), -1);
    tables.charts.size(3);
    EXPECT_TRUE(keepsCharts(tables));
    storeChartBars(tables, 2, bars);
    // Index 4 lies past the sized table and must be ignored.
    storeChartBars(tables, 4, bars);
    EXPECT_EQ(tables.charts[2].close.size(), 2u);
    EXPECT_TRUE(tables.charts[1].close.empty());
}

}  // namespace
