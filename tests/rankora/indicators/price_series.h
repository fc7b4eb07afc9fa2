// Price histories for the column indicator tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "rankora/tables/run_tables.h"

// A history with the closes of bars 1, 2, ... loaded, from a price file with `extra_lines`
// lines beyond the loaded ones (lines after the end date).
inline PriceHistory historyOf(const std::vector<float>& closes, int extra_lines = 0) {
    PriceHistory history;
    sizePriceHistory(history, int16_t(closes.size() + 1 + size_t(extra_lines)));
    for (size_t i = 0; i < closes.size(); ++i)
        history.bar_close[int(i) + 1] = closes[i];
    history.last_bar = int16_t(closes.size());
    return history;
}

// A repeatable daily close history of `bars` bars: a random walk of up to 2 % a day with a
// slow drift that turns every few hundred bars, in cents.
inline std::vector<float> walkingCloses(int bars) {
    std::vector<float> closes;
    uint32_t state = 12345;
    double price = 80;
    for (int i = 0; i < bars; ++i) {
        state = state * 1664525u + 1013904223u;
        double u = double(state >> 8) / double(1u << 24) * 2 - 1;  // -1 to 1
        double drift = 0.002 * std::sin(double(i) / 150);
        price = price * (1 + 0.02 * u + drift);
        price = std::round(price * 100) / 100;
        closes.push_back(float(price));
    }
    return closes;
}

// A column of PERIOD_BARS x DAYS_PER_BAR days with its signal period.
inline ColumnSpec signalColumn(int16_t period_bars, int16_t days_per_bar, int16_t signal_period) {
    ColumnSpec column;
    column.period_bars = period_bars;
    column.days_per_bar = days_per_bar;
    column.signal_period = signal_period;
    return column;
}
