#include "rankora/indicators/dmi_column.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "common/arith.h"
#include "rankora/indicators/average_track.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/chain_lanes.h"
#include "rankora/indicators/kernel_form.h"

namespace {

// `when` ? yes : no, formed from the bits without a branch: whether a bar moves up or down is
// a coin toss to a branch predictor.
template <class T>
inline T chosen(bool when, T yes, T no) {
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    const Bits mask = Bits(0) - Bits(when);
    return std::bit_cast<T>(
        Bits((std::bit_cast<Bits>(yes) & mask) | (std::bit_cast<Bits>(no) & ~mask)));
}

// The directional movement and the true range of one bar.
struct BarMove {
    DirectionalMove move;
    float true_range = 0;
};

BarMove barMove(const PriceHistory& history, const DmiPrices& prices, int i,
                const DmiMoves* moves) {
    if (moves != nullptr && i >= 2 && size_t(i) < moves->plus.size())
        return {{moves->plus[size_t(i)], moves->minus[size_t(i)]}, moves->true_range[size_t(i)]};
    return {directionalMovement(history, prices, int16_t(i)), true_range(history, int16_t(i))};
}

// The high of bar k no further above the body top than the factor allows. The prices are the
// history's series or their raw data, read at the same indices in the same order.
template <class Bars>
float limitedHigh(const Bars& open, const Bars& high, const Bars& close, int k, float factor) {
    float top = std::max(open[k], close[k]);
    return std::min(high[k], float(double(top) * double(factor)));
}

// The low of bar k no further below the body bottom than the factor allows.
template <class Bars>
float limitedLow(const Bars& open, const Bars& low, const Bars& close, int k, float factor) {
    if (factor == 0) return low[k];
    float bottom = std::min(open[k], close[k]);
    return std::max(low[k], float(double(bottom) / double(factor)));
}

// The directional movement of bar i against bar i - 1 in high/low mode `mode` (see
// directionalMovement).
template <int16_t mode, class Bars>
DirectionalMove moveOf(const Bars& open, const Bars& high, const Bars& low, const Bars& close,
                       const Bars& atr_ratio, float multiplier, int i) {
    float up, down;
    if constexpr (mode == 2) {
        up = float(double(close[i]) - double(close[i - 1]));
        down = float(double(close[i - 1]) - double(close[i]));
    } else if constexpr (mode == 1) {
        float factor = float(double(atr_ratio[i]) * double(multiplier) + 1);
        up = float(double(limitedHigh(open, high, close, i, factor)) -
                   double(limitedHigh(open, high, close, i - 1, factor)));
        down = float(double(limitedLow(open, low, close, i - 1, factor)) -
                     double(limitedLow(open, low, close, i, factor)));
    } else {
        up = float(double(high[i]) - double(high[i - 1]));
        down = float(double(low[i - 1]) - double(low[i]));
    }
    DirectionalMove move;
    move.plus = chosen((up > down) & (up > 0), up, 0.0f);
    move.minus = chosen((down > up) & (down > 0), down, 0.0f);
    return move;
}

// The moves and true ranges of bars 2 to last from the raw data of the prices (every index
// within them).
template <int16_t mode>
void formMoves(const PriceHistory& history, float multiplier, int last, DmiMoves& moves) {
    const float* open = history.bar_open.items.data();
    const float* high = history.bar_high.items.data();
    const float* low = history.bar_low.items.data();
    const float* close = history.bar_close.items.data();
    const float* atr_ratio = history.atr_ratio.items.data();
    for (int i = 2; i <= last; ++i) {
        DirectionalMove move = moveOf<mode>(open, high, low, close, atr_ratio, multiplier, i);
        moves.plus[size_t(i)] = move.plus;
        moves.minus[size_t(i)] = move.minus;
        moves.true_range[size_t(i)] = trueRangeOf(high[i], low[i], close[i - 1]);
    }
}

float percentOf(float part, float whole) {
    return whole == 0 ? 0.0f : float(double(part) * 100 / double(whole));
}

// The periods of both kernels; false when the history is too short for any index.
bool preparePeriods(int16_t& n, int16_t& s, int16_t bar) {
    if (n < 1) n = 1;
    if (bar < checked16(n + 1)) return false;
    if (s < 1) s = 1;
    if (bar < checked16(n + s)) s = 1;
    return true;
}

// One average carried forward by the smoothing.
float carry(int16_t smoothing, float average, float x, float x_old, double n, double k) {
    switch (smoothing) {
        case 1:
            return float(double(average) + (double(x) - double(average)) * k);
        case 2:
            return float(double(x) / n - double(x_old) / n + double(average));
        default:
            return float(((n - 1) * double(average) + double(x)) / n);
    }
}

}  // namespace

DirectionalMove directionalMovement(const PriceHistory& history, const DmiPrices& prices,
                                    int16_t i) {
    const float m = prices.shadow_atr_multiplier;
    const PriceHistory& h = history;
    if (prices.hilo_mode == 2)
        return moveOf<2>(h.bar_open, h.bar_high, h.bar_low, h.bar_close, h.atr_ratio, m, i);
    if (prices.hilo_mode == 1)
        return moveOf<1>(h.bar_open, h.bar_high, h.bar_low, h.bar_close, h.atr_ratio, m, i);
    return moveOf<0>(h.bar_open, h.bar_high, h.bar_low, h.bar_close, h.atr_ratio, m, i);
}

DmiMoves dmiMoves(const PriceHistory& history, const DmiPrices& prices) {
    DmiMoves moves;
    moves.hilo_mode = prices.hilo_mode;
    moves.shadow_atr_multiplier = prices.shadow_atr_multiplier;
    const int last = history.last_bar;
    const size_t size = size_t(last < 1 ? 1 : last + 1);
    for (std::vector<float>* values : {&moves.plus, &moves.minus, &moves.true_range})
        values->resize(size);
    bool at_hand = last <= history.bar_capacity;
    for (const Series* series : {&history.bar_open, &history.bar_high, &history.bar_low,
                                 &history.bar_close, &history.atr_ratio})
        at_hand = at_hand && last <= series->upper();
    if (!at_hand) {
        // Every index checked as it is read.
        for (int i = 2; i <= last; ++i) {
            DirectionalMove move = directionalMovement(history, prices, int16_t(i));
            moves.plus[size_t(i)] = move.plus;
            moves.minus[size_t(i)] = move.minus;
            moves.true_range[size_t(i)] = true_range(history, int16_t(i));
        }
    } else if (prices.hilo_mode == 2) {
        formMoves<2>(history, prices.shadow_atr_multiplier, last, moves);
    } else if (prices.hilo_mode == 1) {
        formMoves<1>(history, prices.shadow_atr_multiplier, last, moves);
    } else {
        formMoves<0>(history, prices.shadow_atr_multiplier, last, moves);
    }
    return moves;
}

namespace {

// The three averages over bars 2 to n + 1, where every chain starts.
void firstAverages(int16_t n, const PriceHistory& history, const DmiPrices& prices,
                   const DmiMoves* moves, float& ap, float& am, float& at) {
    float plus_sum = 0, minus_sum = 0, range_sum = 0;
    for (int i = 2; i <= n + 1; ++i) {
        BarMove b = barMove(history, prices, i, moves);
        plus_sum = float(double(plus_sum) + double(b.move.plus));
        minus_sum = float(double(minus_sum) + double(b.move.minus));
        range_sum = float(double(range_sum) + double(b.true_range));
    }
    ap = float(double(plus_sum) / double(n));
    am = float(double(minus_sum) / double(n));
    at = float(double(range_sum) / double(n));
}

// The chains of the moves for the distinct periods (each 1 or more, with bar >= n + 1, the
// shortest first) and the
// smoothing up to `bar`, carried side by side, each keeping the averages of its last `tail` bars
// (1 or more) from n + 1 on. Bars 2 to bar are at hand, and f - n >= 2 for the rolling average.
void carryChains(DmiMoves& moves, const std::vector<int16_t>& periods, int16_t tail,
                 int16_t smoothing, int16_t bar) {
    std::vector<LaneChain> lanes;
    for (int16_t n : periods) {
        DmiChain& chain = newChain(moves.chains, n, smoothing, tail, bar);
        for (std::vector<float>* values : {&chain.plus, &chain.minus, &chain.range})
            values->assign(size_t(bar - chain.first + 1), 0.0f);
        lanes.push_back(
            {n, chain.first, {chain.plus.data(), chain.minus.data(), chain.range.data()}});
    }
    const float* const values[3] = {moves.plus.data(), moves.minus.data(), moves.true_range.data()};
    carryLaneChains(values, lanes, smoothing, bar);
}

// The fast form with the moves at hand: the chain shared by the columns of one period, and the
// indices of the last s bars only, in a series of their own (bars before n + 2 get none).
DmiLines sharedDmi(int16_t n, int16_t s, int16_t smoothing, int16_t bar, DmiMoves& moves) {
    const DmiChain& chain = chainFor(moves.chains, n, s, smoothing, bar,
                                     [&] { carryChains(moves, {n}, s, smoothing, bar); });
    Series plus_di, minus_di;  // position v holds bar bar - s + v
    plus_di.size(s);
    minus_di.size(s);
    for (int v = 1; v <= s; ++v) {
        const int f = bar - s + v;
        if (f < n + 2) continue;
        const size_t at = size_t(f - chain.first);
        plus_di[v] = percentOf(chain.plus[at], chain.range[at]);
        minus_di[v] = percentOf(chain.minus[at], chain.range[at]);
    }
    DmiLines lines;
    lines.plus_di = plus_di[s];
    lines.minus_di = minus_di[s];
    lines.plus_signal = sma(s, plus_di, s);
    lines.minus_signal = sma(s, minus_di, s);
    lines.average_true_range = chain.range[size_t(bar - chain.first)];
    return lines;
}

}  // namespace

void keepDmiChains(DmiMoves& moves, const std::vector<int16_t>& periods, int16_t tail,
                   int16_t smoothing, int16_t bar) {
    if (kernelForm() != KernelForm::fast || size_t(bar) >= moves.plus.size()) return;
    if (tail < 1) tail = 1;  // as the kernel raises a signal period
    carryChains(moves, periodsToCarry(moves.chains, periods, tail, smoothing, bar), tail, smoothing,
                bar);
}

DmiLines dmi_kernel(int16_t& n, int16_t& s, int16_t smoothing, const PriceHistory& history,
                    const DmiPrices& prices, int16_t bar, DmiMoves* moves) {
    if (!preparePeriods(n, s, bar)) return {};
    const bool fast = kernelForm() == KernelForm::fast;
    if (fast && moves != nullptr && size_t(bar) < moves->plus.size())
        return sharedDmi(n, s, smoothing, bar, *moves);
    Series plus_di, minus_di;
    plus_di.size(bar);
    minus_di.size(bar);

    const double periods = double(n);
    float ap = 0, am = 0, at = 0;
    firstAverages(n, history, prices, moves, ap, am, at);
    const double k = double(float(2.0 / double(checked16(n + 1))));

    for (int f = n + 2; f <= bar; ++f) {
        BarMove x = barMove(history, prices, f, moves);
        BarMove old = smoothing == 2 ? barMove(history, prices, f - n, moves) : BarMove{};
        ap = carry(smoothing, ap, x.move.plus, old.move.plus, periods, k);
        am = carry(smoothing, am, x.move.minus, old.move.minus, periods, k);
        at = carry(smoothing, at, x.true_range, old.true_range, periods, k);
        // Only the last s indices are read: the fast form forms no others.
        if (f > bar - s || !fast) {
            plus_di[f] = percentOf(ap, at);
            minus_di[f] = percentOf(am, at);
        }
    }

    DmiLines lines;
    lines.plus_di = plus_di[bar];
    lines.minus_di = minus_di[bar];
    lines.plus_signal = sma(s, plus_di, bar);
    lines.minus_signal = sma(s, minus_di, bar);
    lines.average_true_range = at;
    return lines;
}

DmiLines ewma_dmi_kernel(int16_t& n, float m, int16_t& s, const PriceHistory& history,
                         const DmiPrices& prices, int16_t bar, DmiMoves* moves) {
    if (!preparePeriods(n, s, bar)) return {};
    // The averages read the n bars ending at each of the last s bars: the fast form takes the
    // moves of those bars only, bar `first` at position 2 (every window still ends at position
    // n + 1 or later), and keeps the last s indices in series of their own. The ewma weights
    // are formed once for all s bars.
    const bool fast = kernelForm() == KernelForm::fast;
    const int first = fast ? std::max(2, bar - s - n + 2) : 2;
    const int shift = first - 2;  // 0 in the plain form
    const int di_shift = fast ? bar - s : 0;
    Series plus_di, minus_di, plus_dm, minus_dm, ranges;
    for (Series* series : {&plus_dm, &minus_dm, &ranges})
        series->size(bar - shift);
    plus_di.size(bar - di_shift);
    minus_di.size(bar - di_shift);
    for (int e = first; e <= bar; ++e) {
        BarMove b = barMove(history, prices, e, moves);
        plus_dm[e - shift] = b.move.plus;
        minus_dm[e - shift] = b.move.minus;
        ranges[e - shift] = b.true_range;
    }
    AverageTrack plus_track, minus_track, range_track;
    for (int e = bar - s + 1; e <= bar; ++e) {
        const int16_t at = int16_t(e - shift);
        float p = trackedAverage(plus_track, 0, n, m, plus_dm, at);
        float q = trackedAverage(minus_track, 0, n, m, minus_dm, at);
        float t = trackedAverage(range_track, 0, n, m, ranges, at);
        if (t == 0) t = 0.000001f;
        plus_di[e - di_shift] = float(double(p) * 100 / double(t));
        minus_di[e - di_shift] = float(double(q) * 100 / double(t));
    }

    const int16_t last = int16_t(bar - di_shift);
    DmiLines lines;
    lines.plus_di = plus_di[last];
    lines.minus_di = minus_di[last];
    lines.plus_signal = sma(s, plus_di, last);
    lines.minus_signal = sma(s, minus_di, last);
    return lines;
}

DmiColumnResult computeDmiColumn(const PriceHistory& history, const IndicatorSettings& settings,
                                 ColumnSpec& column, DmiMoves* moves) {
    const int16_t bar = history.last_bar;
    int16_t n = checked16(column.period_bars * column.days_per_bar);
    if (n == 1 || n > bar) return {};
    const DmiPrices prices{settings.hilo_mode, settings.shadow_atr_multiplier};
    if (moves != nullptr && (moves->hilo_mode != prices.hilo_mode ||
                             moves->shadow_atr_multiplier != prices.shadow_atr_multiplier))
        moves = nullptr;
    int16_t s = column.signal_period;
    DmiLines lines =
        settings.dmi_smoothing == 3
            ? ewma_dmi_kernel(n, settings.dmi_multiplier, s, history, prices, bar, moves)
            : dmi_kernel(n, s, settings.dmi_smoothing, history, prices, bar, moves);
    column.signal_period = s;

    const double line = double(lines.plus_di) - double(lines.minus_di);
    const double signal = double(lines.plus_signal) - double(lines.minus_signal);
    DmiColumnResult result;
    result.dmi = float(settings.use_signal_line[4] != 0 ? signal : line);
    result.dmi_diff = float(line - signal);
    return result;
}

void storeDmiColumn(RunTables& tables, int16_t sym, int16_t col, const DmiColumnResult& result) {
    CellResults& cell = tables.cells.at(sym, col);
    cell.dmi = result.dmi;
    cell.dmi_diff = result.dmi_diff;
}
