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
constexpr int kRestartBars = 256;

// The relative bound of a float sum after `steps` roundings: steps u / (1 - steps u).
double gammaOf(int steps) {
    double t = double(steps) * kFloatStep;
    return t / (1 - t) * (1 + 0x1p-30);
}

}  // namespace

bool holdsValues(const Bounds& bounds) {
    return bounds.lo <= bounds.hi && bounds.lo > -kLargest && bounds.hi < kLargest;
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
    const double count = n, per_value = 1 / count;
    const double mean_sum_gamma = gammaOf(n - 1);  // the first addition to 0 is exact
    const double squares_gamma = gammaOf(n);       // the first square is rounded too
    const double mean_factor =
        (mean_sum_gamma + kFloatStep * (1 + mean_sum_gamma)) * per_value * (1 + 8 * kDoubleStep);
    const double low_factor = 1 - squares_gamma - 8 * kDoubleStep;
    const double high_factor = (1 + squares_gamma + 4 * kDoubleStep) * (1 + 8 * kDoubleStep);
    const double near_zero = count * kNearZero;
    const int restart_every = std::max(n, kRestartBars);
    // The window's sums run in double: the deviations from a shift (a value of the window, so
    // that large values with small deviations keep their digits), their squares, and the
    // magnitudes of the values, which bound the float sum's error. Every operation since the
    // last fresh start rounds by at most kDoubleStep of the largest partial sum, which the
    // peaks of the sums bound.
    double shift = 0, shifted = 0, squares = 0, magnitude = 0;
    double peak_squares = 0, peak_magnitude = 0;
    double operations = 0;
    int restarted = from;
    for (int b = from; b <= last; ++b) {
        if (b == from || b - restarted >= restart_every) {
            shift = x[b];
            shifted = squares = magnitude = 0;
            for (int i = b - n + 1; i <= b; ++i) {
                const double t = double(x[i]) - shift;
                shifted += t;
                squares += t * t;
                magnitude += std::fabs(double(x[i]));
            }
            peak_squares = squares;
            peak_magnitude = magnitude;
            operations = count;
            restarted = b;
        } else {
            const double t_old = double(x[b - n]) - shift, t_new = double(x[b]) - shift;
            shifted = shifted - t_old + t_new;
            squares = squares - t_old * t_old + t_new * t_new;
            magnitude = magnitude - std::fabs(double(x[b - n])) + std::fabs(double(x[b]));
            peak_squares = std::max(peak_squares, squares);
            peak_magnitude = std::max(peak_magnitude, magnitude);
            operations += 2;
        }
        // A partial sum of the deviations lies within twice the magnitudes and n + 2 shifts;
        // one of the squares or the magnitudes within its peak (and one removed value more).
        const double rounding = operations * kDoubleStep;
        const double shifted_error =
            rounding * (3 * peak_magnitude + (count + 2) * std::fabs(shift)) * 2;
        const double squares_error = rounding * peak_squares * 8;
        const double sum_of_magnitudes = magnitude + rounding * peak_magnitude * 4;
        // The squared deviations from the exact mean: V = sum (x - c)^2 - (sum (x - c))^2 / n.
        const double s = std::fabs(shifted);
        const double s_low = std::max(0.0, s - shifted_error), s_high = s + shifted_error;
        const double mean_part_low = s_low * s_low * per_value;
        const double mean_part_high = s_high * s_high * per_value;
        const double slack = (squares + squares_error + mean_part_high) * 8 * kDoubleStep;
        const double v_low = squares - squares_error - mean_part_high - slack;
        const double v_high = squares + squares_error - mean_part_low + slack;
        // The rounded mean lies within delta of the exact one; the deviations from it add
        // n delta^2 at most.
        const double delta = mean_factor * sum_of_magnitudes + kNearZero;
        Bounds q;
        q.lo = std::max(0.0, std::max(0.0, v_low) * low_factor - near_zero);
        q.hi = (std::max(0.0, v_high) + count * delta * delta) * high_factor + near_zero;
        if (!(sum_of_magnitudes < kLargest) || !std::isfinite(shifted + squares)) q = Bounds{};
        into[b] = q;
    }
}

void roundedMeanBounds(const Bounds* terms, int count, int from, int last, Bounds* into) {
    const double gamma = gammaOf(count - 1);  // the first addition to 0 is exact
    const double per_term = 1 / double(count);
    const int restart_every = std::max(count, kRestartBars);
    // The sums of the low ends, the high ends and the larger magnitude of each term, as in
    // squaredDeviationBounds; a term without bounds (not a number) leaves none to the sums
    // until their next fresh start.
    double low = 0, high = 0, size = 0, peak = 0, operations = 0;
    auto magnitude = [](const Bounds& term) {
        return std::max(std::fabs(term.lo), std::fabs(term.hi));
    };
    int restarted = from;
    for (int v = from; v <= last; ++v) {
        if (v == from || v - restarted >= restart_every) {
            low = high = size = 0;
            for (int b = v - count + 1; b <= v; ++b) {
                low += terms[b].lo;
                high += terms[b].hi;
                size += magnitude(terms[b]);
            }
            peak = size;
            operations = count;
            restarted = v;
        } else {
            const Bounds& out = terms[v - count];
            const Bounds& in = terms[v];
            low = low - out.lo + in.lo;
            high = high - out.hi + in.hi;
            size = size - magnitude(out) + magnitude(in);
            peak = std::max(peak, size);
            operations += 2;
        }
        const double error = operations * kDoubleStep * peak * 4;
        const double rounding = gamma * (size + error);
        double sum_low = low - error - rounding;
        double sum_high = high + error + rounding;
        sum_low -= std::fabs(sum_low) * 4 * kDoubleStep;
        sum_high += std::fabs(sum_high) * 4 * kDoubleStep;
        Bounds mean = widenedByFloatRounding({sum_low * per_term, sum_high * per_term});
        if (!holdsValues(mean)) mean = Bounds{};
        into[v] = mean;
    }
}
