// Averages of per-bar values carried through the bars by a smoothing, the chains of several
// periods side by side in one pass: the DMI and RSI chains of one symbol's columns.
//
// A chain of period n starts after bar n + 1 from the means of bars 2 to n + 1 (sums rounded
// after every addition) and takes one step per bar from n + 2 on: smoothing 1 exponential,
// a + (x - a) k with k = 2 / (n + 1) rounded to single; 2 the rolling simple average,
// x / n - x_leaving / n + a; any other Wilder's, ((n - 1) a + x) / n. Each chain's steps are
// those of its own loop; the chains only do not wait for one another.
#pragma once

#include <cstdint>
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
