// Price histories for the indicator tests: small ones written out bar by bar, and a long
// realistic one generated deterministically.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "rankora/tables/run_tables.h"

struct Bar {
    float open, high, low, close, volume;
};

// Bars 1, 2, ... of the list; the price file had one line more than the bars.
inline PriceHistory historyOf(const std::vector<Bar>& bars) {
    PriceHistory history;
    sizePriceHistory(history, int16_t(bars.size() + 1));
    for (size_t k = 0; k < bars.size(); ++k) {
        int i = int(k) + 1;
        history.bar_open[i] = bars[k].open;
        history.bar_high[i] = bars[k].high;
        history.bar_low[i] = bars[k].low;
        history.bar_close[i] = bars[k].close;
        history.bar_volume[i] = bars[k].volume;
    }
    history.last_bar = int16_t(bars.size());
    return history;
}

// Bars whose open, high and low all equal the close; volume 1000.
inline PriceHistory historyOfCloses(const std::vector<float>& closes) {
    std::vector<Bar> bars;
    for (float c : closes)
        bars.push_back({c, c, c, c, 1000});
    return historyOf(bars);
}

// A series holding the values at bars 1, 2, ...; element 0 holds 0.
inline Series seriesOf(const std::vector<float>& values) {
    Series series;
    series.size(int(values.size()));
    for (size_t k = 0; k < values.size(); ++k)
        series[int(k) + 1] = values[k];
    return series;
}

// A daily history of `count` bars: the close follows a random walk with drift and
// changing volatility (gaps included), the high and low stand beyond the open-close body
// by random shadows, and the volume varies around a level that follows the moves. The
// same seed gives the same history on every machine.
inline PriceHistory generatedHistory(int count, uint32_t seed) {
    uint64_t state = seed;
    auto uniform = [&state] {  // in [0, 1), from a 64-bit linear congruential generator
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / 9007199254740992.0;
    };
    auto symmetric = [&uniform] { return uniform() + uniform() + uniform() - 1.5; };
    std::vector<Bar> bars;
    double close = 40;
    double volatility = 0.015;
    for (int i = 0; i < count; ++i) {
        volatility = 0.97 * volatility + 0.03 * (0.005 + 0.03 * uniform());
        double open = close * (1 + volatility * 0.5 * symmetric());
        double next = open * (1 + 0.0003 + volatility * symmetric());
        double top = open > next ? open : next;
        double bottom = open < next ? open : next;
        double high = top * (1 + volatility * uniform());
        double low = bottom * (1 - volatility * uniform());
        double volume = 100000 * (0.5 + uniform()) * (1 + 20 * std::abs(next / close - 1));
        bars.push_back({float(open), float(high), float(low), float(next), float(volume)});
        close = next;
    }
    return historyOf(bars);
}
