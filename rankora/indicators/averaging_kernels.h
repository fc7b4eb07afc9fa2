// The averaging kernels every indicator is built from. Each is evaluated "now" at `bar`;
// a period below 1 is raised to 1 and written back into the caller's variable.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "rankora/tables/run_tables.h"

// Mean of the n values ending at bar; 0 when n > bar (tested before n is raised).
float sma(int16_t& n, const Series& series, int16_t bar);
// Weighted mean of the n values ending at bar, the oldest weighing 1 and each newer one
// r = 1 / (1 - a) times the one before, a = 2 / (n + 1) * m; 0 when n > bar.
float ewma(int16_t& n, float m, const Series& series, int16_t bar);
// Recursive average seeded by the ewma with multiplier 1 of bars 1 to n; 0 when n > bar.
float ema_k(int16_t& n, float m, const Series& series, int16_t bar);
// The newest quarter of the window shares 40 % of the weight, the rest 60 %.
float swma(int16_t& n, const Series& series, int16_t bar);
// series(bar) minus the sma of the n values ending at bar; 0 when n > bar.
float sma_deviation(int16_t& n, const Series& series, int16_t bar);
// Population standard deviation of the n values ending at bar; 0 when n > bar.
float population_stdev(int16_t& n, const Series& series, int16_t bar);
// The true range of a bar after the first from its high and low and the close before it.
inline float trueRangeOf(double high, double low, double previous_close) {
    double x = std::fabs(low - previous_close) <= std::fabs(high - previous_close) ? high : low;
    float t = float(std::fabs(x - previous_close));
    if (double(t) <= high - low) return float(high - low);
    return t;
}

// True range of bar i; 0 for i = 0 or i beyond the allocated bars. Inline: the stops and the
// load call it for every bar.
inline float true_range(const PriceHistory& history, int16_t i) {
    if (i == 0 || i > history.bar_capacity) return 0;
    double high = history.bar_high[i];
    double low = history.bar_low[i];
    if (i == 1) return float(high - low);
    return trueRangeOf(high, low, history.bar_close[i - 1]);
}
// Wilder's average of the true range up to bar; 0 when n exceeds the allocated bars.
float wilder_atr(int16_t& n, const PriceHistory& history, int16_t bar);

// The column's averaging kind: 0 ewma with m, 1 ema_k with m, 2 swma.
float moving_average(int16_t kind, int16_t& n, float m, const Series& series, int16_t bar);

// The kind text ("EWMA", "EMA", "SWMA") and multiplier text ("SMA", "WILDER", "EMA",
// "S&P_DTI", "IBD" or "M=" and the number) of an averaging kind; for any other kind both
// texts keep what they held.
void averagingLabel(int16_t kind, float m, std::string& kind_text, std::string& multiplier_text);
