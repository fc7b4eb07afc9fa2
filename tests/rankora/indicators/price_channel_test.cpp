#include "rankora/indicators/price_channel.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rankora/indicators/price_bars.h"

namespace {

// Bars of a given high, low and close (open = close, volume 0).
PriceHistory barsOf(const std::vector<std::vector<float>>& hlc) {
    std::vector<Bar> bars;
    for (const auto& b : hlc)
        bars.push_back({b[2], b[0], b[1], b[2], 0});
    return historyOf(bars);
}

TEST(PriceChannel, HighestAndLowestOfTheBarsBefore) {
    const PriceHistory history = barsOf({{10, 8, 9}, {12, 9, 11}, {11, 7, 8}, {20, 1, 10}});
    const struct {
        int16_t b, n, channel_price;
        float high, low;
    } cases[] = {
        {4, 3, 1, 12, 7},  // bars 1 to 3, bar 4 itself left out
        {4, 2, 1, 12, 7},  // bars 2 and 3
        {3, 1, 1, 12, 9},  // bar 2
        {4, 3, 0, 11, 8},  // closes
        {2, 3, 1, 0, 0},   // b < n: nothing
        {3, 3, 1, 12, 0},  // b = n reaches bar 0
    };
    for (const auto& c : cases) {
        PriceChannel channel = priceChannel(history, c.b, c.n, c.channel_price);
        EXPECT_EQ(channel.high, c.high) << c.b << "," << c.n;
        EXPECT_EQ(channel.low, c.low) << c.b << "," << c.n;
        EXPECT_EQ(channel.mid, (c.high + c.low) / 2) << c.b << "," << c.n;
    }
}

TEST(PriceChannel, MostRecentBreakoutDecides) {
    const struct {
        const char* name;
        std::vector<std::vector<float>> hlc;
        int16_t n, channel_price;
        float state;
    } cases[] = {
        {"n bars only", {{10, 8, 9}, {12, 5, 11}}, 2, 1, -1},
        // Bar 4 only touches the channel of bars 1 to 3; bar 5 stays inside that of 2 to 4.
        {"inside all along",
         {{12, 8, 10}, {11, 9, 10}, {11.5f, 8.5f, 10}, {12, 8, 10}, {10, 9, 10}},
         3,
         1,
         -1},
        {"last bar tops the channel",
         {{10, 8, 9}, {9, 7, 8}, {8, 6, 7}, {10.5f, 6.5f, 10}},
         3,
         1,
         1},
        {"last bar breaks down", {{10, 8, 9}, {12, 9, 11}, {13, 10, 12}, {12, 7.5f, 8}}, 3, 1, 0},
        {"down after up", {{10, 8, 9}, {12, 9, 11}, {11, 7, 8}, {10, 8, 9}}, 1, 1, 0},
        {"both ways counts as up", {{10, 8, 9}, {11, 7, 9}}, 1, 1, 1},
        // The down break at bar 3 is older than the up break at bar 4.
        {"up after down", {{10, 8, 9}, {10, 8, 9}, {9, 7, 8}, {11, 9, 10}}, 2, 1, 1},
        // A close equal to the channel high (or low) is no breakout.
        {"close at the high", {{0, 0, 10}, {0, 0, 8}, {0, 0, 10}}, 2, 0, -1},
        {"close above", {{0, 0, 10}, {0, 0, 8}, {0, 0, 10.5f}}, 2, 0, 1},
        {"close below", {{0, 0, 10}, {0, 0, 8}, {0, 0, 7}}, 2, 0, 0},
        // Highs and lows beyond a channel of closes do not count; any price other than 1
        // means closes.
        {"closes ignore shadows", {{10, 8, 9}, {20, 1, 9}}, 1, 2, -1},
        // A length below 1 counts as 1.
        {"length 0", {{10, 8, 9}, {12, 9, 11}}, 0, 1, 1},
        {"negative length", {{10, 8, 9}, {9, 7, 8}}, -3, 1, 0},
    };
    for (const auto& c : cases) {
        PriceHistory history = barsOf(c.hlc);
        EXPECT_EQ(channelBreakoutState(history, c.n, c.channel_price), c.state) << c.name;
    }
}

TEST(PriceChannel, ColumnChannelIsAsLongAsTheColumnPeriod) {
    // Bar 6 tops the highs of the three bars before it, not the 15 of bar 2.
    PriceHistory history =
        barsOf({{10, 8, 9}, {15, 9, 10}, {11, 9, 10}, {11, 9, 10}, {11, 9, 10}, {14, 9.5f, 13}});
    IndicatorSettings settings;
    settings.channel_price = 1;
    const struct {
        int16_t period_bars, days_per_bar;
        float state;
    } cases[] = {{3, 1, 1}, {1, 3, 1}, {2, 1, 1}, {2, 2, -1}, {5, 1, -1}, {2, 3, -1}};
    for (const auto& c : cases) {
        ColumnSpec column;
        column.period_bars = c.period_bars;
        column.days_per_bar = c.days_per_bar;
        EXPECT_EQ(computeColumnChannel(history, settings, column).state, c.state)
            << c.period_bars << "x" << c.days_per_bar;
    }
    RunTables tables;
    settings.column_count = 2;
    sizeRunTables(tables, settings, 2);
    storeColumnChannel(tables, 2, 2, {0});
    EXPECT_EQ(tables.cells.at(2, 2).channel_state_col, 0);
    EXPECT_EQ(tables.cells.at(2, 1).channel_state_col, 0);
    storeColumnChannel(tables, 2, 1, {-1});
    EXPECT_EQ(tables.cells.at(2, 1).channel_state_col, -1);
}

TEST(PriceChannel, SymbolChannelsAAndB) {
    // Against one bar the last bar breaks down; against two or more nothing ever breaks
    // out.
    PriceHistory history =
        barsOf({{10, 8, 9}, {12, 8, 11}, {11, 8, 10}, {11, 9, 10}, {11, 8.5f, 9}});
    const struct {
        int16_t a, b;
        float state_a, state_b;
        int16_t a_after, b_after;
    } cases[] = {
        {1, 3, 0, -1, 1, 3},
        {3, 1, -1, 0, 3, 1},
        {0, -2, 0, 0, 1, 1},  // raised to 1 in the settings
        {2, 6, -1, -1, 2, 6},
    };
    for (const auto& c : cases) {
        IndicatorSettings settings;
        settings.channel_price = 1;
        settings.channel_period_a = c.a;
        settings.channel_period_b = c.b;
        SymbolChannelsResult result = computeSymbolChannels(history, settings);
        EXPECT_EQ(result.state_a, c.state_a) << c.a << "," << c.b;
        EXPECT_EQ(result.state_b, c.state_b) << c.a << "," << c.b;
        EXPECT_EQ(settings.channel_period_a, c.a_after);
        EXPECT_EQ(settings.channel_period_b, c.b_after);
    }
    RunTables tables;
    IndicatorSettings settings;
    settings.column_count = 1;
    sizeRunTables(tables, settings, 3);
    storeSymbolChannels(tables, 3, {1, 0});
    EXPECT_EQ(tables.symbols[3].channel_state_a, 1);
    EXPECT_EQ(tables.symbols[3].channel_state_b, 0);
    EXPECT_EQ(tables.symbols[2].channel_state_a, 0);
}

}  // namespace
