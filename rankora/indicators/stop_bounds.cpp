#include "rankora/indicators/stop_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kFloatStep = kBoundsFloatStep;
constexpr double kDoubleStep = kBoundsDoubleStep;
constexpr double kNearZero = kBoundsNearZero;
constexpr double kLargest = kBoundsLargest;
// How close an estimate of the squared deviations must be to the exact ones, relative to
// them, for the estimate to be used.
constexpr double kEstimateTolerance = 0x1p-16;
constexpr int kRestartBars = kBoundsRestartBars;

// The relative bound of a float sum after `steps` roundings: steps u / (1 - steps u).
double gammaOf(int steps) {
    double t = double(steps) * kFloatStep;
    return t / (1 - t) * (1 + 0x1p-30);
}

}  // namespace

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

double squaredDeviationTolerance(int n) {
    return (kEstimateTolerance + gammaOf(n) + 8 * kDoubleStep) * (1 + 0x1p-20);
}

void squaredDeviationEstimates(const float* x, int n, int from, int last, double* into) {
    const double count = n, per_value = 1 / count;
    const double mean_sum_gamma = gammaOf(n - 1);  // the first addition to 0 is exact
    const double mean_factor =
        (mean_sum_gamma + kFloatStep * (1 + mean_sum_gamma)) * per_value * (1 + 8 * kDoubleStep);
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
        // The squared deviations from the exact mean: V = sum (x - c)^2 - (sum (x - c))^2 / n,
        // within `error` of the estimate; the rounded mean lies within delta of the exact one,
        // the deviations from it add n delta^2 at most, and each float rounding of the sum of
        // squares may lose kNearZero among the floats below the normal ones.
        const double s = std::fabs(shifted);
        const double mean_part = s * s * per_value;
        const double estimate = squares - mean_part;
        const double delta = mean_factor * sum_of_magnitudes + kNearZero;
        const double error = squares_error + (2 * s + shifted_error) * shifted_error * per_value +
                             (squares + mean_part) * 8 * kDoubleStep + count * delta * delta +
                             2 * count * kNearZero;
        const bool close = error <= kEstimateTolerance * estimate && sum_of_magnitudes < kLargest;
        into[b] = close ? estimate : std::numeric_limits<double>::quiet_NaN();
    }
}

void startRoundedMeans(RoundedMeanWalk& walk, const double* estimates, double tolerance,
                       int count) {
    walk = RoundedMeanWalk{};
    walk.estimates = estimates;
    walk.count = count;
    const double gamma = gammaOf(count - 1);  // the first addition to 0 is exact
    walk.spread = (tolerance + gamma * (1 + tolerance)) * (1 + 8 * kDoubleStep);
    walk.per_term = 1 / double(count);
    walk.restart_every = std::max(count, kRestartBars);
}

void roundedMeanBounds(const double* estimates, double tolerance, int count, int from, int last,
                       Bounds* into) {
    RoundedMeanWalk walk;
    startRoundedMeans(walk, estimates, tolerance, count);
    for (int v = from; v <= last; ++v)
        into[v] = nextRoundedMean(walk, v);
}
