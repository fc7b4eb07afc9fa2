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

TEST(StopBounds, SquaredDeviationsLieWithinTheirBounds) {
    for (const auto& [name, x] : testSeries()) {
        for (int n : {2, 3, 20, 100, 1000}) {
            const int last = int(x.size()) - 1;
            std::vector<Bounds> bounds(x.size());
            squaredDeviationBounds(x.data(), n, n, last, bounds.data());
            for (int b = n; b <= last; ++b) {
                const float exact = kernelSquares(x, n, b);
                const Bounds& q = bounds[size_t(b)];
                ASSERT_TRUE(holdsValues(q)) << name << " n " << n << " at " << b;
                ASSERT_LE(q.lo, double(exact)) << name << " n " << n << " at " << b;
                ASSERT_GE(q.hi, double(exact)) << name << " n " << n << " at " << b;
                // Ordinary prices over windows of some length get bounds narrow enough to decide
                // the stop tests.
                if (n >= 20 && (name == "returns" || name == "closes")) {
                    ASSERT_LT(q.hi - q.lo, 1e-3 * double(exact))
                        << name << " n " << n << " at " << b;
                }
            }
        }
    }
}

// Values too large for a float sum get no bounds.
TEST(StopBounds, ValuesNearTheFloatLimitGetNoBounds) {
    std::vector<float> x(40, 3e37f);
    x[20] = -3e37f;
    std::vector<Bounds> bounds(x.size());
    squaredDeviationBounds(x.data(), 10, 10, 39, bounds.data());
    for (int b = 10; b <= 39; ++b)
        EXPECT_FALSE(holdsValues(bounds[size_t(b)])) << b;
}

TEST(StopBounds, RoundedMeansLieWithinTheirBounds) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    const int length = 2500;
    std::vector<float> values(size_t{length});
    std::vector<Bounds> terms(size_t{length});
    for (int i = 0; i < length; ++i) {
        size_t k = size_t(i);
        // Stop distances of a few percent, some negative, a rare huge one, some known exactly.
        double value = 1 + 9 * unit(random);
        if (i % 11 == 3) value = -value;
        if (i % 997 == 500) value = 1e20;
        values[k] = float(value);
        double width = i % 3 == 0 ? 0 : unit(random) * 1e-4 * std::fabs(double(values[k]));
        terms[k] = {double(values[k]) - width, double(values[k]) + width};
        if (i == 1700) terms[k] = Bounds{};  // a term without bounds
    }
    for (int count : {1, 2, 10, 300}) {
        std::vector<Bounds> means(size_t{length});
        roundedMeanBounds(terms.data(), count, count - 1, length - 1, means.data());
        for (int v = count - 1; v < length; ++v) {
            // A window with the term without bounds has none; the windows before it have
            // theirs (those after it may have none until the sums start afresh).
            const bool empty_term = v >= 1700 && v - count + 1 <= 1700;
            const Bounds& mean = means[size_t(v)];
            if (empty_term || v < 1700)
                ASSERT_EQ(holdsValues(mean), !empty_term) << count << " at " << v;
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
