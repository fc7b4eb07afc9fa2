// Averages of per-bar values carried through the bars by a smoothing, the chains of several
// periods side by side in one pass: the DMI and RSI chains of one symbol's columns.
//
// A chain of period n starts after bar n + 1 from the means of bars 2 to n + 1 (sums rounded
// after every addition) and takes one step per bar from n + 2 on: smoothing 1 exponential,
// a + (x - a) k with k = 2 / (n + 1) rounded to single; 2 the rolling simple average,
// x / n - x_leaving / n + a; any other Wilder's, ((n - 1) a + x) / n. Each chain's steps are
// those of its own loop; the chains only do not wait for one another.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

// One chain of three averages, one for each of three per-bar series: its period and where the
// averages after bars `first` (n + 1 or later) to the last are kept (kept[v][bar - first]; a
// null `kept[v]` keeps none of that series).
struct LaneChain {
    int16_t n = 0;
    int first = 0;
    float* kept[3] = {};
};

// Carries the chains (distinct periods of 1 or more, the shortest first, each with
// bar >= n + 1) through the values of bars 2 to bar of the three series with the smoothing.
void carryLaneChains(const float* const (&values)[3], const std::vector<LaneChain>& chains,
                     int16_t smoothing, int16_t bar);

// The first bar whose averages a chain for n must keep for a signal period s at `bar`: those of
// the last s bars from n + 2 on, and the one at `bar`.
inline int firstKeptBar(int16_t n, int16_t s, int16_t bar) {
    return std::min(int(bar), std::max(n + 2, bar - s + 1));
}

// The chain of `kept` (each with n, smoothing, first and last) for n and the smoothing up to
// `bar` that keeps the averages from `first` on; null when there is none.
template <class Chain>
const Chain* keptChain(const std::deque<Chain>& kept, int16_t n, int16_t smoothing, int16_t bar,
                       int first) {
    for (const Chain& chain : kept)
        if (chain.n == n && chain.smoothing == smoothing && chain.last == bar &&
            chain.first <= first)
            return &chain;
    return nullptr;
}

// The chain of `kept` for n and the smoothing up to `bar` that keeps the averages a signal
// period s reads: kept already, or carried by `carry()`, which adds it to `kept`.
template <class Chain, class Carry>
const Chain& chainFor(const std::deque<Chain>& kept, int16_t n, int16_t s, int16_t smoothing,
                      int16_t bar, Carry carry) {
    if (const Chain* chain = keptChain(kept, n, smoothing, bar, firstKeptBar(n, s, bar)))
        return *chain;
    carry();
    return kept.back();
}

// A new chain in `kept` for n and the smoothing up to `bar`, keeping its last `tail` bars from
// n + 1 on.
template <class Chain>
Chain& newChain(std::deque<Chain>& kept, int16_t n, int16_t smoothing, int16_t tail, int16_t bar) {
    Chain& chain = kept.emplace_back();
    chain.n = n;
    chain.smoothing = smoothing;
    chain.first = std::max(n + 1, bar - tail + 1);
    chain.last = bar;
    return chain;
}

// The distinct periods of those given (raised to 1 as the kernels raise them; those too long
// for `bar` left out) that `kept` holds no chain of for the smoothing and a signal period up to
// `tail`, the shortest first.
template <class Chain>
std::vector<int16_t> periodsToCarry(const std::deque<Chain>& kept,
                                    const std::vector<int16_t>& periods, int16_t tail,
                                    int16_t smoothing, int16_t bar) {
    std::vector<int16_t> wanted;
    for (int16_t n : periods) {
        if (n < 1) n = 1;
        if (bar < n + 1 || keptChain(kept, n, smoothing, bar, firstKeptBar(n, tail, bar))) continue;
        if (std::find(wanted.begin(), wanted.end(), n) == wanted.end()) wanted.push_back(n);
    }
    std::sort(wanted.begin(), wanted.end());
    return wanted;
}
