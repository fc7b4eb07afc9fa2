#include "rankora/indicators/stop_bounds.h"

#include <algorithm>
#include <cmath>

namespace {

// One rounding to float after a double operation (2^-24 + 2^-53), with room to spare for
// the rounding of the bounds' own arithmetic.
constexpr double kFloatStep = 0x1p-23;
// One double operation (2^-53), with room.
constexpr double kDoubleStep = 0x1p-52;
// What one rounding to float can lose near 0, among the floats below the normal ones.
constexpr double kNearZero = 0x1p-140;
// Beyond this a float sum or a float result could overflow: no bounds.
constexpr double kLargest = 0x1p120;
// The running sums are formed afresh at least this often, so that their error stays small.
constexpr int kRestartBars = 1024;

// The relative bound of a float sum after `steps` roundings: steps u / (1 - steps u).
double gammaOf(int steps) {
    double t = double(steps) * kFloatStep;
    return t / (1 - t) * (1 + 0x1p-30);
}

// A double sum and a bound on how far it lies from the exact sum of the terms added.
struct RunningSum {
    double sum = 0;
    double error = 0;
    void add(double term, double term_error) {
        sum += term;
        error += term_error + std::fabs(sum) * kDoubleStep;
    }
};

}  // namespace

bool holdsValues(const Bounds& bounds) {
    return bounds.lo <= bounds.hi && std::fabs(bounds.lo) < kLargest &&
           std::fabs(bounds.hi) < kLargest;
}

Bounds widenedByFloatRounding(const Bounds& bounds) {
    return {bounds.lo - std::fabs(bounds.lo) * kFloatStep - kNearZero,
            bounds.hi + std::fabs(bounds.hi) * kFloatStep + kNearZero};
}

float floatAtOrBelow(double value) {
    float f = float(value);
    if (double(f) > value) f = std::nextafter(f, -HUGE_VALF);
    return f;
}

float floatAtOrAbove(double value) {
    float f = float(value);
    if (double(f) < value) f = std::nextafter(f, HUGE_VALF);
    return f;
}

void squaredDeviationBounds(const float* x, int n, int from, int last, Bounds* into) {
    const double count = n;
    const double mean_sum_gamma = gammaOf(n - 1);  // the first addition to 0 is exact
    const double squares_gamma = gammaOf(n);       // the first square is rounded too
    const int restart_every = std::max(n, kRestartBars);
    // The deviations are summed from a shift (a value of the window), so that large values
    // with small deviations keep their digits; the magnitudes bound the float sum's error.
    double shift = 0;
    RunningSum shifted, squares, magnitude;
    auto add = [&](double sign, float value) {
        double t = double(value) - shift;
        double t2 = t * t;
        shifted.add(sign * t, std::fabs(t) * kDoubleStep);
        squares.add(sign * t2, t2 * 4 * kDoubleStep);
        magnitude.add(sign * std::fabs(double(value)), 0);
    };
    int restarted = from;
    for (int b = from; b <= last; ++b) {
        if (b == from || b - restarted >= restart_every) {
            shift = x[b];
            shifted = squares = magnitude = {};
            for (int i = b - n + 1; i <= b; ++i)
                add(1, x[i]);
            restarted = b;
        } else {
            add(-1, x[b - n]);
            add(1, x[b]);
        }
        // The squared deviations from the exact mean: V = sum (x - c)^2 - (sum (x - c))^2 / n.
        const double s = std::fabs(shifted.sum);
        const double s_low = std::max(0.0, s - shifted.error), s_high = s + shifted.error;
        const double mean_part_low = s_low * s_low / count;
        const double mean_part_high = s_high * s_high / count;
        const double slack =
            (std::fabs(squares.sum) + squares.error + mean_part_high) * 4 * kDoubleStep;
        const double v_low = squares.sum - squares.error - mean_part_high - slack;
        const double v_high = squares.sum + squares.error - mean_part_low + slack;
        // The rounded mean lies within delta of the exact one; the deviations from it add
        // n delta^2 at most.
        const double sum_of_magnitudes = magnitude.sum + magnitude.error;
        const double delta =
            ((mean_sum_gamma + kFloatStep * (1 + mean_sum_gamma)) * sum_of_magnitudes / count +
             kNearZero) *
            (1 + 8 * kDoubleStep);
        Bounds q;
        q.lo = std::max(
            0.0, std::max(0.0, v_low) * (1 - squares_gamma - 4 * kDoubleStep) - count * kNearZero);
        q.hi = (std::max(0.0, v_high) + count * delta * delta) *
                   (1 + squares_gamma + 4 * kDoubleStep) * (1 + 4 * kDoubleStep) +
               count * kNearZero;
        if (!(sum_of_magnitudes < kLargest)) q = Bounds{};
        into[b] = q;
    }
}

void roundedMeanBounds(const Bounds* terms, int count, int from, int last, Bounds* into) {
    const double gamma = gammaOf(count - 1);  // the first addition to 0 is exact
    const int restart_every = std::max(count, kRestartBars);
    RunningSum low, high, size;
    int empty = 0;
    auto add = [&](double sign, const Bounds& term) {
        if (!holdsValues(term)) {
            empty += int(sign);
            return;
        }
        low.add(sign * term.lo, 0);
        high.add(sign * term.hi, 0);
        size.add(sign * std::max(std::fabs(term.lo), std::fabs(term.hi)), 0);
    };
    int restarted = from;
    for (int v = from; v <= last; ++v) {
        if (v == from || v - restarted >= restart_every) {
            low = high = size = {};
            empty = 0;
            for (int b = v - count + 1; b <= v; ++b)
                add(1, terms[b]);
            restarted = v;
        } else {
            add(-1, terms[v - count]);
            add(1, terms[v]);
        }
        if (empty > 0) {
            into[v] = Bounds{};
            continue;
        }
        const double rounding = gamma * (size.sum + size.error);
        double sum_low = low.sum - low.error - rounding;
        double sum_high = high.sum + high.error + rounding;
        sum_low -= std::fabs(sum_low) * 4 * kDoubleStep;
        sum_high += std::fabs(sum_high) * 4 * kDoubleStep;
        into[v] = widenedByFloatRounding({sum_low / double(count), sum_high / double(count)});
    }
}
