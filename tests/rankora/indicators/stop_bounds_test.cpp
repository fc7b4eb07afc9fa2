#include "rankora/indicators/stop_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/rankora/indicators/price_series.h"

namespace {

// The squared deviations of x[b - n + 1..b] from their mean as the float kernels form them.
float kernelSquares(const std::vector<float>& x, int n, int b) {
    float sum = 0;
    for (int i = b - n + 1; i <= b; ++i)
        sum = float(double(sum) + double(x[size_t(i)]));
    const float mean = float(double(sum) / double(n));
    float squares = 0;
    for (int i = b - n + 1; i <= b; ++i) {
        double deviation = double(x[size_t(i)]) - double(mean);
        squares = float(double(squares) + deviation * deviation);
    }
    return squares;
}

// Series of every kind that makes float sums lose digits: the log returns and the closes of
// a walk, large values with small deviations, a constant, large values of both signs, values
// whose squares are lost among the floats near 0, and rare spikes among small values (the
// running sums keep the spike's rounding after it has left the window).
std::vector<std::pair<std::string, std::vector<float>>> testSeries() {
    const int length = 3000;  // past the running sums' fresh starts
    std::mt19937 random(77);
    std::normal_distribution<double> normal(0, 1);
    std::vector<float> closes = walkingCloses(length);
    const size_t size = length;
    std::vector<float> returns(size, 0), level(size), constant(size), both_signs(size), tiny(size),
        spikes(size);
    for (int i = 0; i < length; ++i) {
        size_t k = size_t(i);
        if (i > 0) returns[k] = float(std::log(double(closes[k]) / double(closes[k - 1])));
        level[k] = float(1e6 + normal(random) * 0.5);
        constant[k] = 37.25f;
        both_signs[k] = i % 7 == 0 ? 0.0f : float((i % 2 ? 1e3 : -1e3) * (1 + normal(random)));
        tiny[k] = float(1e-30 * (1 + normal(random)));
        spikes[k] = i % 613 == 5 ? 1e4f : float(0.001 * (1 + 0.1 * normal(random)));
    }
    return {{"returns", returns},   {"closes", closes},         {"level", level},
            {"constant", constant}, {"both signs", both_signs}, {"tiny", tiny},
            {"spikes", spikes}};
}

TEST(StopBounds, SquaredDeviationsLieWithinTheToleranceOfTheirEstimates) {
    for (const auto& [name, x] : testSeries()) {
        for (int n : {2, 3, 20, 100, 1000}) {
            const int last = int(x.size()) - 1;
            const double tolerance = squaredDeviationTolerance(n);
            std::vector<double> estimates(x.size());
            squaredDeviationEstimates(x.data(), n, n, last, estimates.data());
            int estimated = 0;
            for (int b = n; b <= last; ++b) {
                const double estimate = estimates[size_t(b)];
                // Ordinary prices over windows of some length always get an estimate.
                if (n >= 20 && (name == "returns" || name == "closes")) {
                    ASSERT_FALSE(std::isnan(estimate)) << name << " n " << n << " at " << b;
                }
                if (std::isnan(estimate)) continue;
                ++estimated;
                const double exact = kernelSquares(x, n, b);
                ASSERT_LE(std::fabs(exact - estimate), tolerance * estimate)
                    << name << " n " << n << " at " << b << ": " << exact << " " << estimate;
            }
            // Large values with small deviations get none: the float mean may lie far from
            // the exact one, against the deviations; so do a constant and squares lost near 0.
            if (name != "level" && name != "constant" && name != "tiny") {
                EXPECT_GT(estimated, 0) << name << " n " << n;
            }
        }
    }
}

// Values too large for a float sum get no estimate.
TEST(StopBounds, ValuesNearTheFloatLimitGetNoEstimate) {
    std::vector<float> x(40, 3e37f);
    x[20] = -3e37f;
    std::vector<double> estimates(x.size());
    squaredDeviationEstimates(x.data(), 10, 10, 39, estimates.data());
    for (int b = 10; b <= 39; ++b)
        EXPECT_TRUE(std::isnan(estimates[size_t(b)])) << b;
}

TEST(StopBounds, RoundedMeansLieWithinTheirBounds) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    const int length = 2500;
    const double tolerance = 1e-4;
    std::vector<float> values(size_t{length});
    std::vector<double> estimates(size_t{length});
    for (int i = 0; i < length; ++i) {
        size_t k = size_t(i);
        // Stop distances of a few percent, some negative, a rare huge one, some known exactly,
        // the others estimated within the tolerance.
        double value = 1 + 9 * unit(random);
        if (i % 11 == 3) value = -value;
        if (i % 997 == 500) value = 1e20;
        values[k] = float(value);
        double off = i % 3 == 0 ? 0 : (2 * unit(random) - 1) * 0.9 * tolerance;
        estimates[k] = double(values[k]) * (1 + off);
        if (i == 1700) estimates[k] = std::nan("");  // a term without an estimate
    }
    for (int count : {1, 2, 10, 300}) {
        std::vector<Bounds> means(size_t{length});
        roundedMeanBounds(estimates.data(), tolerance, count, count - 1, length - 1, means.data());
        for (int v = count - 1; v < length; ++v) {
            // A window with the term without an estimate has no bounds; the windows before
            // it have theirs (those after it may have none until the sums start afresh).
            const bool without = v >= 1700 && v - count + 1 <= 1700;
            const Bounds& mean = means[size_t(v)];
            if (without || v < 1700) {
                ASSERT_EQ(holdsValues(mean), !without) << count << " at " << v;
            }
            if (!holdsValues(mean)) continue;
            float sum = 0;
            for (int b = v - count + 1; b <= v; ++b)
                sum = float(double(sum) + double(values[size_t(b)]));
            const float exact = float(double(sum) / double(count));
            ASSERT_LE(mean.lo, double(exact)) << count << " at " << v;
            ASSERT_GE(mean.hi, double(exact)) << count << " at " << v;
        }
    }
}

TEST(StopBounds, NearestFloatsOnEitherSide) {
    const struct {
        double value;
        float below, above;
    } cases[] = {
        {1.5, 1.5f, 1.5f},
        {1.0 + 0x1p-30, 1.0f, std::nextafter(1.0f, 2.0f)},
        {-(1.0 + 0x1p-30), std::nextafter(-1.0f, -2.0f), -1.0f},
        {0x1p-160, 0.0f, std::nextafter(0.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(floatAtOrBelow(c.value), c.below) << c.value;
        EXPECT_EQ(floatAtOrAbove(c.value), c.above) << c.value;
    }
}

}  // namespace
