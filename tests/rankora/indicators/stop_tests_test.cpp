#include "rankora/indicators/stop_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/fatal.h"
#include "rankora/indicators/stop_bounds.h"

namespace {

// Smoothed closes at and around the stop level of a reference, for stops of every size and
// ranges of every width: whenever the quick outcome (or the one from the reference limits)
// decides a test, the test itself gives that
// outcome at every float stop of the range (its ends, its middle and a random one).
TEST(StopTests, QuickOutcomesAgreeWithTheTestsOverTheWholeRange) {
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> unit(0, 1);
    const double widths[] = {0, 1e-9, 1e-7, 1e-5, 1e-3};
    int clear = 0, clear_decided = 0;
    for (int trial = 0; trial < 40000; ++trial) {
        const double size = unit(random) < 0.1 ? 1e-3 : unit(random) < 0.1 ? 2000 : 60;
        const float stop = float(size * unit(random));
        const double width = widths[trial % 5];
        const double low = double(stop) * (1 - width), high = double(stop) * (1 + width);
        const float reference = float(1 + 999 * unit(random));
        // Close to the level (a relative 1e-3 to 1e-12 off, either side) or exactly at it.
        const double off = std::pow(10.0, -3 - 9 * unit(random)) * (unit(random) < 0.5 ? -1 : 1);
        for (bool quotient : {true, false}) {
            for (bool twice : {false, true}) {
                float (*k_of)(float) = twice ? k2Of : k1Of;
                const double level = quotient ? double(reference) / double(k_of(stop))
                                              : double(reference) * double(k_of(stop));
                const float s = trial % 7 == 0 ? float(level) : float(level * (1 + off));
                const double per_stop = twice ? 0.02 : 0.01;
                const int quick = quickOutcome(quotient, s, reference, low, high, per_stop);
                const int limited = outcomeFromLimits(quotient, s, reference,
                                                      referenceLimits(s, low, high, per_stop));
                const bool far = trial % 7 != 0 && std::fabs(off) >= 1e-5 && width <= 1e-7;
                clear += far;
                for (int which = 0; which < 2; ++which) {
                    const int outcome = which == 0 ? quick : limited;
                    if (outcome < 0) continue;
                    clear_decided += far;
                    const float lowest = floatAtOrAbove(low), highest = floatAtOrBelow(high);
                    const float inside = float(low + (high - low) * unit(random));
                    for (float f : {lowest, highest, stop, inside}) {
                        if (double(f) < low || double(f) > high) continue;
                        const float k = k_of(f);
                        const bool test =
                            quotient ? quotientTest(s, reference, k) : productTest(s, reference, k);
                        ASSERT_EQ(test, outcome == 1)
                            << "stop " << f << " of " << low << " to " << high << " s " << s
                            << " reference " << reference << (quotient ? " quotient" : " product")
                            << (twice ? " k2" : " k1") << (which == 0 ? "" : " limits");
                    }
                }
            }
        }
    }
    // Closes a relative 1e-5 or more away from the level are decided, with a narrow range, both
    // from the range itself and from the limits formed once per bar.
    EXPECT_GT(clear, 1000);
    EXPECT_EQ(clear_decided, 2 * clear);
}

// Limits formed from a range with a negative end, no bounds, or a close not above 0 decide
// nothing, and neither does a reference of 0 or beyond 1e30.
TEST(StopTests, LimitsThatDecideNothing) {
    const double none = std::nan("");
    struct Case {
        double s, low, high, reference;
    } cases[] = {{100, -1, 1, 50}, {100, none, none, 50}, {100, 1, none, 50}, {0, 1, 2, 50},
                 {-5, 1, 2, 50},   {100, 1, 2, 0},        {100, 1, 2, 1e31},  {100, 1, 2e30, 50}};
    for (const Case& c : cases)
        for (bool quotient : {true, false})
            EXPECT_EQ(outcomeFromLimits(quotient, c.s, c.reference,
                                        referenceLimits(c.s, c.low, c.high, 0.01)),
                      -1)
                << c.s << " " << c.low << " " << c.high << " " << c.reference;
}

TEST(StopTests, OutcomesOverARangeOfStops) {
    // A LONG bar at 95 below a reference of 100: beyond a stop of 5 % (100 / 1.05 = 95.24),
    // not beyond 5.5 % (94.79); a range across the level stays open.
    EXPECT_EQ(outcomeOver(true, 95, 100, 5.0f, 5.0f, k1Of), 0);
    EXPECT_EQ(outcomeOver(true, 95, 100, 5.5f, 6.0f, k1Of), 1);
    EXPECT_EQ(outcomeOver(true, 95, 100, 5.0f, 6.0f, k1Of), -1);
    EXPECT_EQ(outcomeOver(false, 106, 100, 5.0f, 5.9f, k1Of), 1);
    EXPECT_EQ(outcomeOver(false, 106, 100, 6.1f, 7.0f, k1Of), 0);
    // A range reaching a stop of -100 % (k1 = 0) is open; the stop itself is the division error.
    EXPECT_EQ(outcomeOver(true, 95, 100, -100.5f, -99.5f, k1Of), -1);
    EXPECT_THROW(outcomeOver(true, 95, 100, -100.0f, -100.0f, k1Of), FatalError);
}

}  // namespace
