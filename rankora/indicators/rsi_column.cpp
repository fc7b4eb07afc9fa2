#include "rankora/indicators/rsi_column.h"

#include <algorithm>

#include "common/arith.h"
#include "rankora/indicators/average_track.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/chain_lanes.h"
#include "rankora/indicators/kernel_form.h"

namespace {

// The rise and the fall of the close at bar i (i >= 2): one of them is 0.
struct Change {
    float rise = 0;
    float fall = 0;
};

Change changeAt(const Series& close, int i) {
    float ch = float(double(close[i]) - double(close[i - 1]));
    if (ch >= 0) return {ch, 0};
    return {0, float(-double(ch))};
}

// The periods of both kernels; false when the history is too short for any index.
bool preparePeriods(int16_t& n, int16_t& s, int16_t bar) {
    if (n < 1) n = 1;
    if (bar < checked16(n + 1)) return false;
    if (s < 1) s = 1;
    if (bar < checked16(n + s)) s = 1;
    return true;
}

// The signal line over the per-bar indices, and the index at `bar`.
SignalLine signalOver(int16_t& s, const Series& work, int16_t bar) {
    SignalLine line;
    line.value = work[bar];
    line.signal = sma(s, work, bar);
    line.difference = sma_deviation(s, work, bar);
    return line;
}

}  // namespace

float rsiFromAverages(float u, float d) {
    float rs = d == 0 ? 1000.0f : float(double(u) / double(d));
    double denominator = double(rs) + 1;
    if (denominator == 0) return 0;
    return float(100 - 100 / denominator);
}

namespace {

// The averages after bar c of the chain for n and the smoothing (0 Wilder, 1 exponential, 2
// rolling); `step` is called with each bar c from n + 2 on and its averages.
template <class Step>
void carryAverages(int16_t n, int16_t smoothing, const Series& close, int16_t bar, float& u,
                   float& d, Step step) {
    const double periods = double(n);
    const double older = double(checked16(n - 1));
    float u_sum = 0, d_sum = 0;
    for (int i = 2; i <= n + 1; ++i) {
        Change c = changeAt(close, i);
        u_sum = float(double(u_sum) + double(c.rise));
        d_sum = float(double(d_sum) + double(c.fall));
    }
    u = float(double(u_sum) / periods);
    d = float(double(d_sum) / periods);
    float k = float(2.0 / double(checked16(n + 1)));

    for (int c = n + 2; c <= bar; ++c) {
        Change x = changeAt(close, c);
        if (smoothing == 1) {
            u = float((double(x.rise) - double(u)) * double(k) + double(u));
            d = float((double(x.fall) - double(d)) * double(k) + double(d));
        } else if (smoothing == 2) {
            Change leaving = changeAt(close, c - n);
            u = float(double(x.rise) / periods - double(leaving.rise) / periods + double(u));
            d = float(double(x.fall) / periods - double(leaving.fall) / periods + double(d));
        } else {
            u = float((double(x.rise) + double(u) * older) / periods);
            d = float((older * double(d) + double(x.fall)) / periods);
        }
        step(c, u, d);
    }
}

// The rises and falls of bars 2 to bar in the chains; false when the close has no bar `bar`.
bool changesAtHand(RsiChains& chains, const Series& close, int16_t bar) {
    if (bar > close.upper()) return false;
    if (chains.close == &close && chains.bar == bar) return true;
    chains.close = &close;
    chains.bar = bar;
    chains.rise.assign(size_t(bar) + 1, 0.0f);
    chains.fall.assign(size_t(bar) + 1, 0.0f);
    for (int i = 2; i <= bar; ++i) {
        Change c = changeAt(close, i);
        chains.rise[size_t(i)] = c.rise;
        chains.fall[size_t(i)] = c.fall;
    }
    return true;
}

// The chains for the distinct periods (each 1 or more, with bar >= n + 1, the shortest first)
// up to `bar`, each
// keeping the averages of its last `tail` bars (1 or more) from n + 1 on; the rises and falls
// of bars 2 to bar are at hand. The steps of the rolling average read the change leaving it,
// f - n >= 2; the Wilder step (x + a (n - 1)) / n is the lanes' ((n - 1) a + x) / n and the
// exponential (x - a) k + a their a + (x - a) k: a sum and a product of two terms are the same
// in either order.
void carryChains(RsiChains& chains, const std::vector<int16_t>& periods, int16_t tail,
                 int16_t smoothing, int16_t bar) {
    std::vector<LaneChain> lanes;
    for (int16_t n : periods) {
        RsiChain& chain = newChain(chains.kept, n, smoothing, tail, bar);
        chain.u.assign(size_t(bar - chain.first + 1), 0.0f);
        chain.d.assign(size_t(bar - chain.first + 1), 0.0f);
        lanes.push_back({n, chain.first, {chain.u.data(), chain.d.data(), nullptr}});
    }
    const float* const values[3] = {chains.rise.data(), chains.fall.data(), chains.fall.data()};
    carryLaneChains(values, lanes, smoothing, bar);
}

}  // namespace

SignalLine rsi_kernel(int16_t& n, int16_t& s, int16_t smoothing, const Series& close, int16_t bar,
                      RsiChains* chains) {
    if (!preparePeriods(n, s, bar)) return {};
    const bool fast = kernelForm() == KernelForm::fast;
    if (fast && chains != nullptr && changesAtHand(*chains, close, bar)) {
        // The chain shared by the columns of one period, and the indices of the last s bars
        // only, in a series of their own (bars before n + 2 get none).
        const RsiChain& chain = chainFor(chains->kept, n, s, smoothing, bar,
                                         [&] { carryChains(*chains, {n}, s, smoothing, bar); });
        Series window;  // position v holds bar bar - s + v
        window.size(s);
        for (int v = 1; v <= s; ++v) {
            const int c = bar - s + v;
            if (c < n + 2) continue;
            const size_t at = size_t(c - chain.first);
            window[v] = rsiFromAverages(chain.u[at], chain.d[at]);
        }
        return signalOver(s, window, s);
    }
    Series work;
    work.size(bar);
    float u = 0, d = 0;
    carryAverages(n, smoothing, close, bar, u, d, [&](int c, float uc, float dc) {
        // Only the last s indices are read: the fast form forms no others.
        if (c > bar - s || !fast) work[c] = rsiFromAverages(uc, dc);
    });
    return signalOver(s, work, bar);
}

void keepRsiChains(RsiChains& chains, const std::vector<int16_t>& periods, int16_t longest_signal,
                   int16_t smoothing, const Series& close, int16_t bar) {
    if (kernelForm() != KernelForm::fast || smoothing == 3 || !changesAtHand(chains, close, bar))
        return;
    if (longest_signal < 1) longest_signal = 1;  // as the kernel raises a signal period
    carryChains(chains, periodsToCarry(chains.kept, periods, longest_signal, smoothing, bar),
                longest_signal, smoothing, bar);
}

SignalLine ewma_rsi_kernel(int16_t& n, float m, int16_t& s, const Series& close, int16_t bar) {
    if (!preparePeriods(n, s, bar)) return {};
    if (kernelForm() == KernelForm::fast) {
        // The averages read the n bars ending at each of the last s bars: the fast form forms
        // the rises and falls of those bars only, bar `first` at position 2 (every window still
        // ends at position n + 1 or later), and the last s indices in a series of their own.
        // The ewma weights are formed once for all s bars.
        const int first = std::max(2, bar - s - n + 2);
        const int shift = first - 2;
        Series rises, falls, window;
        rises.size(bar - shift);
        falls.size(bar - shift);
        window.size(s);  // position v holds bar bar - s + v
        for (int i = first; i <= bar; ++i) {
            Change c = changeAt(close, i);
            rises[i - shift] = c.rise;
            falls[i - shift] = c.fall;
        }
        AverageTrack rise_track, fall_track;
        for (int v = 1; v <= s; ++v) {
            const int16_t e = int16_t(bar - s + v - shift);
            float u = trackedAverage(rise_track, 0, n, m, rises, e);
            float d = trackedAverage(fall_track, 0, n, m, falls, e);
            window[v] = rsiFromAverages(u, d);
        }
        return signalOver(s, window, s);
    }
    Series work, rises, falls;
    work.size(bar);
    rises.size(bar);
    falls.size(bar);
    for (int i = 2; i <= bar; ++i) {
        Change c = changeAt(close, i);
        rises[i] = c.rise;
        falls[i] = c.fall;
    }
    AverageTrack rise_track, fall_track;
    for (int e = bar - s + 1; e <= bar; ++e) {
        float u = trackedAverage(rise_track, 0, n, m, rises, int16_t(e));
        float d = trackedAverage(fall_track, 0, n, m, falls, int16_t(e));
        work[e] = rsiFromAverages(u, d);
    }
    return signalOver(s, work, bar);
}

RsiColumnResult computeRsiColumn(const PriceHistory& history, const IndicatorSettings& settings,
                                 ColumnSpec& column, RsiChains* chains) {
    const int16_t bar = history.last_bar;
    int16_t n = checked16(column.period_bars * column.days_per_bar);
    if (n == 1 || n > bar) return {};
    int16_t s = column.signal_period;
    SignalLine line =
        settings.rsi_smoothing == 3
            ? ewma_rsi_kernel(n, settings.rsi_multiplier, s, history.bar_close, bar)
            : rsi_kernel(n, s, settings.rsi_smoothing, history.bar_close, bar, chains);
    column.signal_period = s;
    RsiColumnResult result;
    result.rsi_col = settings.use_signal_line[1] != 0 ? line.signal : line.value;
    result.rsi_col_diff = line.difference;
    return result;
}

void storeRsiColumn(RunTables& tables, int16_t sym, int16_t col, const RsiColumnResult& result) {
    CellResults& cell = tables.cells.at(sym, col);
    cell.rsi_col = result.rsi_col;
    cell.rsi_col_diff = result.rsi_col_diff;
}
