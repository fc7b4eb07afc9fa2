#include "rankora/indicators/price_channel.h"

#include <vector>

#include "common/arith.h"
#include "rankora/indicators/kernel_form.h"

PriceChannel priceChannel(const PriceHistory& history, int16_t b, int16_t n,
                          int16_t channel_price) {
    if (b < n) return {};
    const Series& upper = channel_price == 1 ? history.bar_high : history.bar_close;
    const Series& lower = channel_price == 1 ? history.bar_low : history.bar_close;
    PriceChannel channel;
    channel.low = 1000000;
    for (int i = b - n; i <= b - 1; ++i) {
        if (upper[i] > channel.high) channel.high = upper[i];
        if (lower[i] < channel.low) channel.low = lower[i];
    }
    channel.mid = float((double(channel.high) + double(channel.low)) / 2);
    return channel;
}

namespace {

// The search with the channel's extremes carried from one bar to the one before it: the
// window of the n bars before b loses bar b - 1 and gains bar b - n - 1. Each queue holds the
// bars that can still be the extreme of a later (older) window, the extreme in front (from
// its head on; a bar is entered once and leaves once); the extremes are the values the window
// loop finds, so the states are the same. Every bar read lies within the prices: their raw
// data.
float slidingBreakoutState(const float* upper, const float* lower, int last_bar, int n) {
    std::vector<int> highs, lows;
    size_t h = 0, l = 0;
    auto enter = [&](int i) {
        while (highs.size() > h && upper[highs.back()] <= upper[i])
            highs.pop_back();
        highs.push_back(i);
        while (lows.size() > l && lower[lows.back()] >= lower[i])
            lows.pop_back();
        lows.push_back(i);
    };
    for (int i = last_bar - 1; i >= last_bar - n; --i)
        enter(i);
    for (int b = last_bar; b >= n + 1; --b) {
        if (b < last_bar) {
            while (highs[h] > b - 1)
                ++h;
            while (lows[l] > b - 1)
                ++l;
        }
        float high = upper[highs[h]] > 0 ? upper[highs[h]] : 0.0f;
        float low = lower[lows[l]] < 1000000 ? lower[lows[l]] : 1000000.0f;
        if (upper[b] > high) return 1;
        if (lower[b] < low) return 0;
        if (b - n - 1 >= 0) enter(b - n - 1);
    }
    return -1;
}

}  // namespace

float channelBreakoutState(const PriceHistory& history, int16_t n, int16_t channel_price) {
    if (n < 1) n = 1;
    const Series& upper = channel_price == 1 ? history.bar_high : history.bar_close;
    const Series& lower = channel_price == 1 ? history.bar_low : history.bar_close;
    if (kernelForm() == KernelForm::fast && history.last_bar >= n + 1 &&
        history.last_bar <= upper.upper() && history.last_bar <= lower.upper())
        return slidingBreakoutState(upper.items.data(), lower.items.data(), history.last_bar, n);
    for (int b = history.last_bar; b >= n + 1; --b) {
        PriceChannel channel = priceChannel(history, int16_t(b), n, channel_price);
        if (upper[b] > channel.high) return 1;
        if (lower[b] < channel.low) return 0;
    }
    return -1;
}

ColumnChannelResult computeColumnChannel(const PriceHistory& history,
                                         const IndicatorSettings& settings,
                                         const ColumnSpec& column) {
    int16_t n = checked16(column.period_bars * column.days_per_bar);
    return {channelBreakoutState(history, n, settings.channel_price)};
}

void storeColumnChannel(RunTables& tables, int16_t sym, int16_t col,
                        const ColumnChannelResult& result) {
    tables.cells.at(sym, col).channel_state_col = result.state;
}

SymbolChannelsResult computeSymbolChannels(const PriceHistory& history,
                                           IndicatorSettings& settings) {
    if (settings.channel_period_a < 1) settings.channel_period_a = 1;
    if (settings.channel_period_b < 1) settings.channel_period_b = 1;
    SymbolChannelsResult result;
    result.state_a =
        channelBreakoutState(history, settings.channel_period_a, settings.channel_price);
    result.state_b =
        channelBreakoutState(history, settings.channel_period_b, settings.channel_price);
    return result;
}

void storeSymbolChannels(RunTables& tables, int16_t sym, const SymbolChannelsResult& result) {
    SymbolResults& symbol = tables.symbols[sym];
    symbol.channel_state_a = result.state_a;
    symbol.channel_state_b = result.state_b;
}
