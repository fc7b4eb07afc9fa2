#include "rankora/indicators/dmi_column.h"

#include <algorithm>
#include <type_traits>

#include "common/arith.h"
#include "rankora/indicators/average_track.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"

namespace {

// The directional movement and the true range of one bar.
struct BarMove {
    DirectionalMove move;
    float true_range = 0;
};

BarMove barMove(const PriceHistory& history, const DmiPrices& prices, int i,
                const DmiMoves* moves) {
    if (moves != nullptr && i >= 2 && size_t(i) < moves->move.size())
        return {moves->move[size_t(i)], moves->true_range[size_t(i)]};
    return {directionalMovement(history, prices, int16_t(i)), true_range(history, int16_t(i))};
}

// The high of bar k no further above the body top than the factor allows.
float limitedHigh(const PriceHistory& history, int k, float factor) {
    float top = std::max(history.bar_open[k], history.bar_close[k]);
    return std::min(history.bar_high[k], float(double(top) * double(factor)));
}

// The low of bar k no further below the body bottom than the factor allows.
float limitedLow(const PriceHistory& history, int k, float factor) {
    if (factor == 0) return history.bar_low[k];
    float bottom = std::min(history.bar_open[k], history.bar_close[k]);
    return std::max(history.bar_low[k], float(double(bottom) / double(factor)));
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
    float up, down;
    if (prices.hilo_mode == 2) {
        up = float(double(history.bar_close[i]) - double(history.bar_close[i - 1]));
        down = float(double(history.bar_close[i - 1]) - double(history.bar_close[i]));
    } else if (prices.hilo_mode == 1) {
        float factor =
            float(double(history.atr_ratio[i]) * double(prices.shadow_atr_multiplier) + 1);
        up = float(double(limitedHigh(history, i, factor)) -
                   double(limitedHigh(history, i - 1, factor)));
        down = float(double(limitedLow(history, i - 1, factor)) -
                     double(limitedLow(history, i, factor)));
    } else {
        up = float(double(history.bar_high[i]) - double(history.bar_high[i - 1]));
        down = float(double(history.bar_low[i - 1]) - double(history.bar_low[i]));
    }
    DirectionalMove move;
    if (up > down && up > 0) move.plus = up;
    if (down > up && down > 0) move.minus = down;
    return move;
}

DmiMoves dmiMoves(const PriceHistory& history, const DmiPrices& prices) {
    DmiMoves moves;
    moves.hilo_mode = prices.hilo_mode;
    moves.shadow_atr_multiplier = prices.shadow_atr_multiplier;
    const int last = history.last_bar;
    moves.move.resize(size_t(last < 1 ? 1 : last + 1));
    moves.true_range.resize(moves.move.size());
    for (int i = 2; i <= last; ++i) {
        moves.move[size_t(i)] = directionalMovement(history, prices, int16_t(i));
        moves.true_range[size_t(i)] = true_range(history, int16_t(i));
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

// The chains of the moves for the periods (each 1 or more, with bar >= n + 1) and the smoothing
// up to `bar`, carried side by side through the moves' arrays in a loop for each smoothing
// (bars 2 to bar are at hand, and f - n >= 2 for the rolling average). Each chain's steps are
// those of its own loop; the chains only do not wait for one another.
void carryChains(DmiMoves& moves, const std::vector<int16_t>& periods, int16_t smoothing,
                 const PriceHistory& history, const DmiPrices& prices, int16_t bar) {
    struct Lane {
        DmiChain* chain;
        int n;
        double periods, k;
        float ap, am, at;
    };
    std::vector<Lane> lanes;
    int first = bar + 1;
    for (int16_t n : periods) {
        DmiChain& chain = moves.chains.emplace_back();
        chain.n = n;
        chain.smoothing = smoothing;
        for (std::vector<float>* values : {&chain.plus, &chain.minus, &chain.range})
            values->assign(size_t(bar) + 1, 0.0f);
        Lane lane{&chain, n, double(n), double(float(2.0 / double(checked16(n + 1)))), 0, 0, 0};
        firstAverages(n, history, prices, &moves, lane.ap, lane.am, lane.at);
        chain.plus[size_t(n + 1)] = lane.ap;
        chain.minus[size_t(n + 1)] = lane.am;
        chain.range[size_t(n + 1)] = lane.at;
        lanes.push_back(lane);
        first = std::min(first, n + 2);
    }
    const DirectionalMove* move = moves.move.data();
    const float* range = moves.true_range.data();
    auto carryAll = [&](auto smoothing_kind) {
        constexpr int16_t kind = decltype(smoothing_kind)::value;
        for (int f = first; f <= bar; ++f) {
            const DirectionalMove& x = move[f];
            for (Lane& lane : lanes) {
                if (f < lane.n + 2) continue;
                if constexpr (kind == 2) {
                    const DirectionalMove& old = move[f - lane.n];
                    lane.ap = carry(kind, lane.ap, x.plus, old.plus, lane.periods, lane.k);
                    lane.am = carry(kind, lane.am, x.minus, old.minus, lane.periods, lane.k);
                    lane.at =
                        carry(kind, lane.at, range[f], range[f - lane.n], lane.periods, lane.k);
                } else {
                    lane.ap = carry(kind, lane.ap, x.plus, 0, lane.periods, lane.k);
                    lane.am = carry(kind, lane.am, x.minus, 0, lane.periods, lane.k);
                    lane.at = carry(kind, lane.at, range[f], 0, lane.periods, lane.k);
                }
                lane.chain->plus[size_t(f)] = lane.ap;
                lane.chain->minus[size_t(f)] = lane.am;
                lane.chain->range[size_t(f)] = lane.at;
            }
        }
    };
    if (smoothing == 1)
        carryAll(std::integral_constant<int16_t, 1>{});
    else if (smoothing == 2)
        carryAll(std::integral_constant<int16_t, 2>{});
    else
        carryAll(std::integral_constant<int16_t, 0>{});
}

const DmiChain* keptChain(const DmiMoves& moves, int16_t n, int16_t smoothing, int16_t bar) {
    for (const DmiChain& chain : moves.chains)
        if (chain.n == n && chain.smoothing == smoothing && int(chain.plus.size()) == bar + 1)
            return &chain;
    return nullptr;
}

// The chain of the moves for n and the smoothing up to `bar`: kept when the moves already hold
// it, carried and kept otherwise.
const DmiChain& chainOf(DmiMoves& moves, int16_t n, int16_t smoothing, const PriceHistory& history,
                        const DmiPrices& prices, int16_t bar) {
    if (const DmiChain* chain = keptChain(moves, n, smoothing, bar)) return *chain;
    carryChains(moves, {n}, smoothing, history, prices, bar);
    return moves.chains.back();
}

// The fast form with the moves at hand: the chain shared by the columns of one period, and the
// indices of the last s bars only, in a series of their own (bars before n + 2 get none).
DmiLines sharedDmi(int16_t n, int16_t s, int16_t smoothing, const PriceHistory& history,
                   const DmiPrices& prices, int16_t bar, DmiMoves& moves) {
    const DmiChain& chain = chainOf(moves, n, smoothing, history, prices, bar);
    Series plus_di, minus_di;  // position v holds bar bar - s + v
    plus_di.size(s);
    minus_di.size(s);
    for (int v = 1; v <= s; ++v) {
        const int f = bar - s + v;
        if (f < n + 2) continue;
        plus_di[v] = percentOf(chain.plus[size_t(f)], chain.range[size_t(f)]);
        minus_di[v] = percentOf(chain.minus[size_t(f)], chain.range[size_t(f)]);
    }
    DmiLines lines;
    lines.plus_di = plus_di[s];
    lines.minus_di = minus_di[s];
    lines.plus_signal = sma(s, plus_di, s);
    lines.minus_signal = sma(s, minus_di, s);
    lines.average_true_range = chain.range[size_t(bar)];
    return lines;
}

}  // namespace

void keepDmiChains(DmiMoves& moves, const std::vector<int16_t>& periods, int16_t smoothing,
                   const PriceHistory& history, int16_t bar) {
    if (kernelForm() != KernelForm::fast || size_t(bar) >= moves.move.size()) return;
    std::vector<int16_t> wanted;
    for (int16_t n : periods) {
        if (n < 1) n = 1;  // as the kernel raises it
        if (bar < n + 1 || keptChain(moves, n, smoothing, bar) != nullptr) continue;
        if (std::find(wanted.begin(), wanted.end(), n) == wanted.end()) wanted.push_back(n);
    }
    if (wanted.empty()) return;
    const DmiPrices prices{moves.hilo_mode, moves.shadow_atr_multiplier};
    carryChains(moves, wanted, smoothing, history, prices, bar);
}

DmiLines dmi_kernel(int16_t& n, int16_t& s, int16_t smoothing, const PriceHistory& history,
                    const DmiPrices& prices, int16_t bar, DmiMoves* moves) {
    if (!preparePeriods(n, s, bar)) return {};
    const bool fast = kernelForm() == KernelForm::fast;
    if (fast && moves != nullptr && size_t(bar) < moves->move.size())
        return sharedDmi(n, s, smoothing, history, prices, bar, *moves);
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
    Series plus_di, minus_di, plus_dm, minus_dm, ranges;
    for (Series* series : {&plus_di, &minus_di, &plus_dm, &minus_dm, &ranges})
        series->size(bar);
    // The averages read the n bars ending at each of the last s bars: the fast form takes
    // the moves of those bars only.
    const int first = kernelForm() == KernelForm::fast ? std::max(2, bar - s - n + 2) : 2;
    for (int e = first; e <= bar; ++e) {
        BarMove b = barMove(history, prices, e, moves);
        plus_dm[e] = b.move.plus;
        minus_dm[e] = b.move.minus;
        ranges[e] = b.true_range;
    }
    // The ewma weights are formed once for all s bars in the fast form.
    AverageTrack plus_track, minus_track, range_track;
    for (int e = bar - s + 1; e <= bar; ++e) {
        float p = trackedAverage(plus_track, 0, n, m, plus_dm, int16_t(e));
        float q = trackedAverage(minus_track, 0, n, m, minus_dm, int16_t(e));
        float t = trackedAverage(range_track, 0, n, m, ranges, int16_t(e));
        if (t == 0) t = 0.000001f;
        plus_di[e] = float(double(p) * 100 / double(t));
        minus_di[e] = float(double(q) * 100 / double(t));
    }

    DmiLines lines;
    lines.plus_di = plus_di[bar];
    lines.minus_di = minus_di[bar];
    lines.plus_signal = sma(s, plus_di, bar);
    lines.minus_signal = sma(s, minus_di, bar);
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
