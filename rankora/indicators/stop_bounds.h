// Bounds, with a proven margin, on values that the trailing stop forms as float sums rounded
// after every addition: formed from running double sums in one pass over a history instead of
// one window per bar. Each bound holds the value whatever the order of the additions does to
// it (the classic bound of a float sum: steps x u / (1 - steps x u) of the sum of the
// magnitudes, with u = 2^-23 for a float rounding after a double addition), plus the error of
// the double sums themselves, which is tracked as they run.
#pragma once

#include <limits>

// The real numbers from lo to hi; none (not a number) where no bound was formed, for values
// too large for a float.
struct Bounds {
    double lo = std::numeric_limits<double>::quiet_NaN();
    double hi = std::numeric_limits<double>::quiet_NaN();
};

bool holdsValues(const Bounds& bounds);

// The bounds widened by what rounding a value formed by a few double operations to float
// can change (also near 0, among the floats below the normal ones).
Bounds widenedByFloatRounding(const Bounds& bounds);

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
