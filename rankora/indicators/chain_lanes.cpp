/*
 * Averages three per-bar series for several periods side by side. One pass of running sums gives
 * each chain its starting means; the chains are then taken in groups of up to eight lanes, and
 * each group is stepped bar by bar in a loop compiled for the chosen smoothing. Results go
 * straight into the buffers the chains point to, which the caller must have sized. Both the
 * reading of the sums and the starting of lanes rely on the shortest period coming first.
 */
#include "rankora/indicators/chain_lanes.h"

#include <algorithm>

#include "common/arith.h"

namespace {

// A chain with the means it starts from.
struct Lane {
    const LaneChain* chain = nullptr;
    float mean[3] = {};
};

// Up to W chains of `lanes` (the shortest period first) carried from the first start to bar,
// in registers. Before its start the lane of a chain is carried through values that are then
// dropped for its start (bar 0 stands in for the bar leaving a rolling average that has not
// begun).
template <int16_t kind, int W>
void carryLanes(const float* const (&values)[3], const Lane* lanes, int count, int16_t bar) {
    const float* xa = values[0];
    const float* xb = values[1];
    const float* xc = values[2];
    float a[W] = {}, b[W] = {}, c[W] = {};
    double periods[W], k[W];
    int keep_from = bar;
    for (int j = 0; j < W; ++j) {
        // Lanes past count get period 1 so that the fixed-width loops have a valid divisor; they
        // never start, so nothing of them is stored.
        const int16_t n = j < count ? lanes[j].chain->n : 1;
        periods[j] = double(n);
        k[j] = double(float(2.0 / double(checked16(n + 1))));
        if (j < count) keep_from = std::min(keep_from, lanes[j].chain->first);
    }
    int started = 0;
    for (int f = lanes[0].chain->n + 2; f <= bar; ++f) {
        // The means already cover bar n + 1, so a lane is loaded just before its step for bar n +
        // 2: with n = 14 the means of bars 2 to 15 go in at f = 16.
        for (; started < count && lanes[started].chain->n + 2 == f; ++started) {
            a[started] = lanes[started].mean[0];
            b[started] = lanes[started].mean[1];
            c[started] = lanes[started].mean[2];
        }
        const double na = xa[f], nb = xb[f], nc = xc[f];
        if constexpr (kind == 2) {
            double oa[W], ob[W], oc[W];
            for (int j = 0; j < W; ++j) {
                // With n = 5 and f = 7, bar 2 leaves, the oldest bar in the starting mean. A
                // longer lane that has not started could give a negative index, hence the floor at
                // 0.
                const int old = std::max(f - int(periods[j]), 0);
                oa[j] = xa[old];
                ob[j] = xb[old];
                oc[j] = xc[old];
            }
            for (int j = 0; j < W; ++j) {
                const double n = periods[j];
                a[j] = float(na / n - oa[j] / n + double(a[j]));
                b[j] = float(nb / n - ob[j] / n + double(b[j]));
                c[j] = float(nc / n - oc[j] / n + double(c[j]));
            }
        } else {
            for (int j = 0; j < W; ++j) {
                const double n = periods[j], p = a[j], m = b[j], t = c[j];
                if constexpr (kind == 1) {
                    a[j] = float(p + (na - p) * k[j]);
                    b[j] = float(m + (nb - m) * k[j]);
                    c[j] = float(t + (nc - t) * k[j]);
                } else {
                    a[j] = float(((n - 1) * p + na) / n);
                    b[j] = float(((n - 1) * m + nb) / n);
                    c[j] = float(((n - 1) * t + nc) / n);
                }
            }
        }
        if (f < keep_from) continue;
        for (int j = 0; j < started; ++j) {
            const LaneChain& chain = *lanes[j].chain;
            if (f < chain.first) continue;
            const size_t at = size_t(f - chain.first);
            const float kept[3] = {a[j], b[j], c[j]};
            for (int v = 0; v < 3; ++v)
                if (chain.kept[v] != nullptr) chain.kept[v][at] = kept[v];
        }
    }
}

template <int16_t kind>
void carryAll(const float* const (&values)[3], const std::vector<Lane>& lanes, int16_t bar) {
    const int count = int(lanes.size());
    if (count <= 4) return carryLanes<kind, 4>(values, lanes.data(), count, bar);
    for (int from = 0; from < count; from += 8)
        carryLanes<kind, 8>(values, lanes.data() + from, std::min(8, count - from), bar);
}

}  // namespace

void carryLaneChains(const float* const (&values)[3], const std::vector<LaneChain>& chains,
                     int16_t smoothing, int16_t bar) {
    if (chains.empty()) return;
    // The means of bars 2 to n + 1: the running sums of one pass, read at each n + 1.
    std::vector<Lane> lanes(chains.size());
    float sum[3] = {};
    // Ends only once every chain has met its n + 1, so a period below 1 or out of order would
    // never match and the sums would read on past the series.
    for (size_t l = 0, i = 2; l < chains.size(); ++i) {
        for (int v = 0; v < 3; ++v)
            sum[v] = float(double(sum[v]) + double(values[v][i]));
        for (; l < chains.size() && size_t(chains[l].n) + 1 == i; ++l) {
            lanes[l].chain = &chains[l];
            for (int v = 0; v < 3; ++v) {
                lanes[l].mean[v] = float(double(sum[v]) / double(chains[l].n));
                // The stepping loop begins at n + 2, so a chain kept from n + 1 gets its first
                // entry here.
                if (chains[l].first == chains[l].n + 1 && chains[l].kept[v] != nullptr)
                    chains[l].kept[v][0] = lanes[l].mean[v];
            }
        }
    }
    if (smoothing == 1)
        carryAll<1>(values, lanes, bar);
    else if (smoothing == 2)
        carryAll<2>(values, lanes, bar);
    else
        carryAll<0>(values, lanes, bar);
}
