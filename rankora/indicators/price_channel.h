// Price channel breakout state: the channel of n bars before a bar is the highest and the
// lowest price of those n bars (highs and lows, or closes). Walking back from the last bar,
// the most recent bar that broke out of its channel decides the state: 1 upward (a bar that
// breaks both ways counts as upward), 0 downward, -1 no breakout in the whole history.
// Computed per column (the channel as long as the column period) and once per symbol for
// the channels A and B of the settings.
#pragma once

#include <cstdint>

#include "rankora/tables/run_tables.h"

struct PriceChannel {
    float high = 0;  // starts at 0; only a strictly higher price replaces it
    float low = 0;   // starts at 1000000; only a strictly lower price replaces it
    float mid = 0;   // (high + low) / 2
};

// The channel of the n bars before bar b (b - n to b - 1) from highs and lows when
// channel_price is 1, from closes otherwise; all 0 when b < n.
PriceChannel priceChannel(const PriceHistory& history, int16_t b, int16_t n, int16_t channel_price);

// The state of the most recent breakout out of an n-bar channel up to the last bar; a
// length below 1 counts as 1.
float channelBreakoutState(const PriceHistory& history, int16_t n, int16_t channel_price);

struct ColumnChannelResult {
    float state = -1;
};

// The state for a channel as long as the column period PERIOD_BARS x DAYS_PER_BAR.
ColumnChannelResult computeColumnChannel(const PriceHistory& history,
                                         const IndicatorSettings& settings,
                                         const ColumnSpec& column);

void storeColumnChannel(RunTables& tables, int16_t sym, int16_t col,
                        const ColumnChannelResult& result);

struct SymbolChannelsResult {
    float state_a = -1;
    float state_b = -1;  // the STOC L/S state
};

// The states for the channel periods A and B of the settings; a period below 1 is raised
// to 1 in the settings and stays so for the rest of the run.
SymbolChannelsResult computeSymbolChannels(const PriceHistory& history,
                                           IndicatorSettings& settings);

void storeSymbolChannels(RunTables& tables, int16_t sym, const SymbolChannelsResult& result);
