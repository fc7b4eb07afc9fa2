#include "rankora/indicators/price_channel.h"

#include "common/arith.h"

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

float channelBreakoutState(const PriceHistory& history, int16_t n, int16_t channel_price) {
    if (n < 1) n = 1;
    const Series& upper = channel_price == 1 ? history.bar_high : history.bar_close;
    const Series& lower = channel_price == 1 ? history.bar_low : history.bar_close;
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
