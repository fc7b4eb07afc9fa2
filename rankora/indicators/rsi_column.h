// The relative strength index of a column: the average rise of the close against its
// average fall, 100 - 100 / (1 + rise / fall), with its signal line (the simple average of
// the per-bar index over the signal period) and the distance between the two.
//
// Rises and falls are averaged by one of four smoothings: 0 Wilder, 1 an exponential
// average with k = 2 / (n + 1), 2 a rolling simple average, 3 the windowed ewma with a
// multiplier (its own kernel). Any other smoothing value averages the Wilder way, so a
// settings file with an unknown smoothing still yields an index between 0 and 100.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "rankora/indicators/signal_line.h"
#include "rankora/tables/run_tables.h"

// The index at `bar` over n changes, with smoothing 0 (Wilder), 1 (exponential) or 2
// (rolling simple average); any other smoothing counts as 0. Every bar from n + 2 to `bar`
// gets an index; the signal line averages the last s of them (bars without one count as 0).
// A period n below 1 is raised to 1 first. Fewer than n + 1 bars: everything 0 and s left
// as it is. Otherwise s below 1 is raised to 1, and s is lowered to 1 when there are fewer
// than n + s bars. The changed periods are handed back.
// The fast form keeps the averages of one period and smoothing in `chains`, those of the last
// bars that the signal lines read, for the columns of one symbol that share them (the close and
// the bar must stay the same), with the rises and falls of every bar.
struct RsiChain {
    int16_t n = 0, smoothing = 0;
    int first = 0, last = 0;  // the bars of the first and the last kept averages
    std::vector<float> u, d;  // the rise and fall averages after each bar from `first`
};
struct RsiChains {
    std::deque<RsiChain> kept;
    const Series* close = nullptr;  // the close and the bar of the rises and falls
    int bar = -1;
    std::vector<float> rise, fall;  // by bar, from bar 2
};
SignalLine rsi_kernel(int16_t& n, int16_t& s, int16_t smoothing, const Series& close, int16_t bar,
                      RsiChains* chains = nullptr);
// In the fast form: the chains of the periods (raised to 1 as rsi_kernel raises them; those too
// long for the history left out) with the smoothing (0, 1 or 2) up to `bar`, carried side by
// side and kept for the columns that ask for them, with the averages that a signal period up to
// `longest_signal` reads. A column whose signal period is longer carries its own chain.
void keepRsiChains(RsiChains& chains, const std::vector<int16_t>& periods, int16_t longest_signal,
                   int16_t smoothing, const Series& close, int16_t bar);

// The index at `bar` from the ewma (multiplier m) of the n rises and of the n falls ending
// at each of the last s bars; only those s bars get an index. Short histories and periods
// as in rsi_kernel.
SignalLine ewma_rsi_kernel(int16_t& n, float m, int16_t& s, const Series& close, int16_t bar);

// The index of the rise and fall averages u and d: 1000 stands for u / d when d is 0.
float rsiFromAverages(float u, float d);

struct RsiColumnResult {
    float rsi_col = 0;       // the index or, when the column shows the signal line, the signal
    float rsi_col_diff = 0;  // index minus signal line
};

// The RSI of one column over its period PERIOD_BARS x DAYS_PER_BAR at the symbol's last
// bar; 0 and 0 for a period of 1 or a period longer than the history. The signal period is
// the column's, and a kernel's change to it is written back into the column, where it holds
// for the rest of the run.
RsiColumnResult computeRsiColumn(const PriceHistory& history, const IndicatorSettings& settings,
                                 ColumnSpec& column, RsiChains* chains = nullptr);

void storeRsiColumn(RunTables& tables, int16_t sym, int16_t col, const RsiColumnResult& result);
