// Bounds, with a proven margin, on values that the trailing stop forms as float sums rounded
// after every addition: formed from running double sums in one pass over a history instead of
// one window per bar. Each bound holds the value whatever the order of the additions does to
// it (the classic bound of a float sum: steps x u / (1 - steps x u) of the sum of the
// magnitudes, with u = 2^-23 for a float rounding after a double addition), plus the error of
// the double sums themselves, which is tracked as they run.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// The real numbers from lo to hi; none (not a number) where no bound was formed, for values
// too large for a float.
struct Bounds {
    double lo = std::numeric_limits<double>::quiet_NaN();
    double hi = std::numeric_limits<double>::quiet_NaN();
};

// One rounding to float after a double operation (2^-24 + 2^-53), with room to spare for
// the rounding of the bounds' own arithmetic; what one rounding to float can lose near 0,
// among the floats below the normal ones; beyond the largest, a float sum or result could
// overflow.
constexpr double kBoundsFloatStep = 0x1p-23;
constexpr double kBoundsNearZero = 0x1p-140;
constexpr double kBoundsLargest = 0x1p120;

inline bool holdsValues(const Bounds& bounds) {
    return bounds.lo <= bounds.hi && bounds.lo > -kBoundsLargest && bounds.hi < kBoundsLargest;
}

// The bounds widened by what rounding a value formed by a few double operations to float
// can change (also near 0, among the floats below the normal ones).
inline Bounds widenedByFloatRounding(const Bounds& bounds) {
    return {bounds.lo - std::fabs(bounds.lo) * kBoundsFloatStep - kBoundsNearZero,
            bounds.hi + std::fabs(bounds.hi) * kBoundsFloatStep + kBoundsNearZero};
}

// The largest float not above `value`, and the smallest float not below it.
float floatAtOrBelow(double value);
float floatAtOrAbove(double value);

// For each window of the n values x[b - n + 1] to x[b], b from `from` to `last` (n >= 2,
// from - n + 1 >= 0): an estimate of the sum of the squared deviations from the mean such that
// the sum as the kernels form it lies within squaredDeviationTolerance(n) of it, relative to
// it; not a number where the estimate is not known to be that close. The kernels' mean is the
// float sum of the values (rounded after every addition) divided by n and rounded to float;
// each deviation is squared in double and added into a float sum rounded after every
// addition. `into` holds a place for every b from 0 to last.
double squaredDeviationTolerance(int n);
void squaredDeviationEstimates(const float* x, int n, int from, int last, double* into);

// For each v from `from` to `last` (from - count + 1 >= 0): bounds on the mean of the terms
// v - count + 1 to v as the kernels form it, the float sum of the terms (rounded after every
// addition) divided by count and rounded to float, each term lying within `tolerance` x the
// magnitude of its estimate from it. None where an estimate is not a number (or until the
// sums start afresh after it). `into` holds a place for every v from 0 to last.
void roundedMeanBounds(const double* estimates, double tolerance, int count, int from, int last,
                       Bounds* into);

// The same bounds one v after another: start, then next for v = from, from + 1, ... (another
// order starts the sums afresh).
struct RoundedMeanWalk {
    const double* estimates = nullptr;
    int count = 1;
    double spread = 0, per_term = 1;
    double sum = 0, size = 0, peak = 0, operations = 0;
    int restarted = -1, last = -1, restart_every = 1;
};
void startRoundedMeans(RoundedMeanWalk& walk, const double* estimates, double tolerance, int count);
Bounds nextRoundedMean(RoundedMeanWalk& walk, int v);

inline void restartRoundedMeans(RoundedMeanWalk& walk, int v) {
    walk.sum = walk.size = 0;
    for (int b = v - walk.count + 1; b <= v; ++b) {
        walk.sum += walk.estimates[b];
        walk.size += std::fabs(walk.estimates[b]);
    }
    walk.peak = walk.size;
    walk.operations = walk.count;
    walk.restarted = v;
}

// One double operation (2^-53), with room.
constexpr double kBoundsDoubleStep = 0x1p-52;
// The running sums are formed afresh at least this often, so that their error stays small.
constexpr int kBoundsRestartBars = 256;

inline Bounds nextRoundedMean(RoundedMeanWalk& walk, int v) {
    // The sums of the estimates and of their magnitudes, as in squaredDeviationEstimates; an
    // estimate that is not a number leaves none to the sums until their next fresh start.
    if (walk.restarted < 0 || v != walk.last + 1 || v - walk.restarted >= walk.restart_every) {
        restartRoundedMeans(walk, v);
    } else {
        const double out = walk.estimates[v - walk.count], in = walk.estimates[v];
        walk.sum = walk.sum - out + in;
        walk.size = walk.size - std::fabs(out) + std::fabs(in);
        walk.peak = std::max(walk.peak, walk.size);
        walk.operations += 2;
    }
    walk.last = v;
    const double running = walk.operations * kBoundsDoubleStep * walk.peak * 4;
    const double error = walk.spread * (walk.size + running) + running;
    Bounds mean = widenedByFloatRounding(
        {(walk.sum - error) * walk.per_term, (walk.sum + error) * walk.per_term});
    if (!holdsValues(mean)) return Bounds{};
    return mean;
}
