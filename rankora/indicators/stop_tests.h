// The tests of the trailing stop's walk at a visited bar, with k1 = stop / 100 + 1 and
// k2 = stop x 2 / 100 + 1 rounded to float: "s above the reference divided by k" (the
// quotient, LONG) and "the reference times k at or below s" (the product, SHRT), each formed
// in double; and their outcomes for every stop of a range, which let bounds on the stop
// decide a bar.
#pragma once

#include <limits>

#include "common/arith.h"

inline float k1Of(float stop) {
    return float(double(stop) / 100 + 1);
}

inline float k2Of(float stop) {
    return float(double(stop) * 2 / 100 + 1);
}

// The quotient test raises the division error for k = 0.
inline bool quotientTest(double s, double reference, float k) {
    return s > divide(1, double(k)) * reference;
}

inline bool productTest(double s, double reference, float k) {
    return reference * double(k) <= s;
}

// The outcome of a test for every float stop from low to high, with k = k_of(stop): 1 or 0
// when it is the same for all of them, -1 when not (or when the range of k reaches 0 or
// beyond). k_of and each test are monotone (a test on either side of k = 0), so that the two
// ends decide the range; a single k is the test itself.
inline int outcomeOver(bool quotient, double s, double reference, float low, float high,
                       float (*k_of)(float)) {
    auto test = [&](float k) {
        return quotient ? quotientTest(s, reference, k) : productTest(s, reference, k);
    };
    const float k_low = k_of(low);
    if (low == high) return test(k_low) ? 1 : 0;
    const float k_high = k_of(high);
    if (k_low == k_high) return test(k_low) ? 1 : 0;
    if (!(k_low > 0 || k_high < 0)) return -1;
    bool at_low = test(k_low);
    return at_low == test(k_high) ? (at_low ? 1 : 0) : -1;
}

// The outcome of a test for every stop from low to high (reals, not negative, per_stop 1/100
// for k1 and 2/100 for k2) without forming k, for s and a reference above 0: 1 or 0, -1 when
// too close to call. k lies within 2^-22 of 1 + stop x per_stop, the quotient and the product
// within 2^-52 of their values, and a margin of 2^-40 covers both.
inline int quickOutcome(bool quotient, double s, double reference, double low, double high,
                        double per_stop) {
    constexpr double kMargin = 0x1p-40;
    if (!(s > 0 && s < 1e30 && reference > 0 && reference < 1e30 && low >= 0 && high < 1e30))
        return -1;
    const double k_low = (1 + low * per_stop) * (1 - 0x1p-22);
    const double k_high = (1 + high * per_stop) * (1 + 0x1p-22);
    if (quotient) {
        if (s * k_low > reference * (1 + kMargin)) return 1;
        if (s * k_high < reference * (1 - kMargin)) return 0;
    } else {
        if (reference * k_high * (1 + kMargin) < s) return 1;
        if (reference * k_low * (1 - kMargin) > s) return 0;
    }
    return -1;
}

// The same decision as quickOutcome with its factors formed once per bar from s and the
// range of stops: limits on the reference for the quotient test, k with its margins for the
// product test. For a reference above 0 (and below 1e30) the quotient test is 1 below
// `quotient_true_below`, 0 above `quotient_false_above`; the product test 1 when the reference
// times `k_high` is below s, 0 when the reference times `k_low` is above it; open otherwise.
// All four are not a number where nothing can be decided. A margin of 2^-39 covers the double
// roundings of the factors and of the tests.
struct ReferenceLimits {
    double quotient_true_below, quotient_false_above;
    double k_low, k_high;
};

inline ReferenceLimits referenceLimits(double s, double low, double high, double per_stop) {
    constexpr double kMargin = 0x1p-39;
    const double k_low = (1 + low * per_stop) * (1 - 0x1p-22);
    const double k_high = (1 + high * per_stop) * (1 + 0x1p-22);
    ReferenceLimits limits{s * k_low * (1 - kMargin), s * k_high * (1 + kMargin),
                           k_low * (1 - kMargin), k_high * (1 + kMargin)};
    if (!(s > 0 && s < 1e30 && low >= 0 && high < 1e30)) {
        const double none = std::numeric_limits<double>::quiet_NaN();
        limits = {none, none, none, none};
    }
    return limits;
}

inline int outcomeFromLimits(bool quotient, double s, double reference,
                             const ReferenceLimits& limits) {
    if (!(reference > 0 && reference < 1e30)) return -1;
    if (quotient) {
        if (reference < limits.quotient_true_below) return 1;
        if (reference > limits.quotient_false_above) return 0;
    } else {
        if (reference * limits.k_high < s) return 1;
        if (reference * limits.k_low > s) return 0;
    }
    return -1;
}
