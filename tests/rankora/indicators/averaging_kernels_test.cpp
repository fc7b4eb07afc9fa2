#include "rankora/indicators/averaging_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "common/fatal.h"

namespace {

// A series with the given values at bars 1, 2, ...; element 0 holds 0.
Series makeSeries(std::initializer_list<float> values) {
    Series series;
    series.size(int(values.size()));
    int i = 1;
    for (float v : values)
        series[i++] = v;
    return series;
}

int fatalNumber(void (*action)()) {
    try {
        action();
    } catch (const FatalError& error) {
        return error.number;
    }
    return 0;
}

// A kernel call: period in, bar, expected result, period written back.
struct PeriodCase {
    int16_t n;
    int16_t bar;
    float expected;
    int16_t n_after;
};

TEST(Sma, WindowEndsAtBarAndShortSeriesIsZero) {
    const Series series = makeSeries({2, 4, 6, 8});
    const PeriodCase cases[] = {
        {4, 4, 5, 4},   // n = bar averages bars 1 to bar
        {2, 4, 7, 2},   // bars 3 and 4
        {2, 3, 5, 2},   // the window moves with bar
        {5, 4, 0, 5},   // n = bar + 1: 0, n untouched
        {0, 4, 8, 1},   // raised to 1: the value at bar
        {-3, 4, 8, 1},  // likewise
    };
    for (const PeriodCase& c : cases) {
        int16_t n = c.n;
        EXPECT_EQ(sma(n, series, c.bar), c.expected) << c.n << " at " << c.bar;
        EXPECT_EQ(n, c.n_after) << c.n << " at " << c.bar;
    }
}

TEST(Sma, ShortSeriesTestComesBeforeTheRaise) {
    // n = 0 is not above bar 0, so the raised window of one bar reads element 0.
    Series series = makeSeries({3});
    series[0] = 5;
    int16_t n = 0;
    EXPECT_EQ(sma(n, series, 0), 5.0f);
    EXPECT_EQ(n, 1);
}

TEST(Sma, RunningSumIsRoundedAfterEveryAddition) {
    // 2^24 + 1 rounds back to 2^24 in single precision, twice: the sum is 2^24, not
    // 2^24 + 2, and 2^24 / 3 rounds to 5592405.5.
    const Series series = makeSeries({16777216.0f, 1, 1});
    int16_t n = 3;
    EXPECT_EQ(sma(n, series, 3), 5592405.5f);
}

TEST(Ewma, WeighsNewerValuesByTheRatio) {
    // n = 3, M = 1: a = 0.5, r = 2, weights 1, 2, 4 out of 7.
    const Series series = makeSeries({7, 14, 21, 28});
    int16_t n = 3;
    EXPECT_EQ(ewma(n, 1.0f, series, 3), 17.0f);  // 7/7 + 14*2/7 + 21*4/7
    EXPECT_EQ(ewma(n, 1.0f, series, 4), 24.0f);  // 14/7 + 21*2/7 + 28*4/7
}

TEST(Ewma, MultiplierZeroIsTheSimpleAverage) {
    const Series series = makeSeries({1.5f, 2.25f, 7, 3.1f, 9.9f});
    const struct {
        int16_t n;
        float mean;
    } cases[] = {{1, 9.9f}, {2, 6.5f}, {3, 20.0f / 3}, {5, 4.75f}};
    for (const auto& c : cases) {
        int16_t n = c.n;
        EXPECT_FLOAT_EQ(ewma(n, 0.0f, series, 5), c.mean) << c.n;
    }
}

TEST(Ewma, ShortSeriesAndRaisedPeriod) {
    const Series series = makeSeries({7, 14, 21, 28});
    const PeriodCase cases[] = {
        {5, 4, 0, 5},   // n > bar
        {0, 4, 28, 1},  // raised to 1: the value at bar
        {0, 0, 0, 1},   // raised first, then 1 > bar 0 gives 0
    };
    for (const PeriodCase& c : cases) {
        int16_t n = c.n;
        EXPECT_EQ(ewma(n, 1.0f, series, c.bar), c.expected) << c.n << " at " << c.bar;
        EXPECT_EQ(n, c.n_after);
    }
}

TEST(Ewma, StepOfExactlyOneIsShortened) {
    // n = 1, M = 1 has a = 1: with one value the result is that value.
    const Series series = makeSeries({0, 0, 1});
    int16_t n = 1;
    EXPECT_EQ(ewma(n, 1.0f, series, 3), 1.0f);
    // n = 3, M = 2 also has a = 1; with 0.99 instead, r is about 100 and the newest of
    // three weights 1, r, r^2 carries r^2 / (1 + r + r^2) = 0.990001.
    n = 3;
    float result = ewma(n, 2.0f, series, 3);
    EXPECT_NEAR(result, 0.990001f, 2e-6f);
}

TEST(Ewma, AlternatingWeightsAreUsedAsTheyCome) {
    // n = 3, M = 4: a = 2, r = -1, weights 1, -1, 1 summing to 1.
    const Series series = makeSeries({1, 2, 3});
    int16_t n = 3;
    EXPECT_EQ(ewma(n, 4.0f, series, 3), 2.0f);
    // n = 2, M = 3: weights 1 and -1 sum to 0, a division by zero.
    EXPECT_EQ(fatalNumber([] {
                  const Series s = makeSeries({1, 2});
                  int16_t two = 2;
                  ewma(two, 3.0f, s, 2);
              }),
              kDivisionByZero);
}

TEST(EmaK, SeededByTheEwmaOfTheFirstBarsThenRecursive) {
    // Seed at bar 3 with n = 3: 7/7 + 14*2/7 + 21*4/7 = 17.
    const Series series = makeSeries({7, 14, 21, 27, 2});
    int16_t n = 3;
    EXPECT_EQ(ema_k(n, 0.5f, series, 3), 17.0f);  // bar = n: the seed, no step
    // M = 1: k = 0.5; 17 -> 22 -> 12.
    EXPECT_EQ(ema_k(n, 1.0f, series, 4), 22.0f);
    EXPECT_EQ(ema_k(n, 1.0f, series, 5), 12.0f);
    // M = 0.5: k = 0.25; 17 -> 19.5 -> 15.125.
    EXPECT_EQ(ema_k(n, 0.5f, series, 5), 15.125f);
    EXPECT_EQ(n, 3);
}

TEST(EmaK, ShortSeriesAndRaisedPeriod) {
    // Raised to 1: the seed is bar 1 itself and k = M; 4 -> 6 -> 3.
    const Series series = makeSeries({4, 8, 0});
    const PeriodCase cases[] = {
        {0, 3, 3, 1},
        {4, 3, 0, 4},
        {-1, 0, 0, 1},
    };
    for (const PeriodCase& c : cases) {
        int16_t n = c.n;
        EXPECT_EQ(ema_k(n, 0.5f, series, c.bar), c.expected) << c.n << " at " << c.bar;
        EXPECT_EQ(n, c.n_after);
    }
}

TEST(Swma, NewestQuarterSharesFortyPercent) {
    // n = 4: c = 1, the newest value weighs 0.4 and each older one 0.2.
    const Series series = makeSeries({10, 20, 30, 40});
    int16_t n = 4;
    EXPECT_EQ(swma(n, series, 4), 28.0f);  // 40*0.4 + (10+20+30)*0.2
}

TEST(Swma, SizeOfTheRecentPart) {
    // A single 1 at the oldest bar of the recent part shows w1 = 0.4 / c; one bar older it
    // shows w2 = 0.6 / (n - c).
    const struct {
        int16_t n;
        int c;
    } cases[] = {{2, 1}, {3, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 3}, {13, 3}, {14, 4}};
    for (const auto& c : cases) {
        Series series;
        series.size(c.n);
        series[c.n - c.c + 1] = 1;
        int16_t n = c.n;
        EXPECT_FLOAT_EQ(swma(n, series, c.n), 0.4f / float(c.c)) << c.n;
        series[c.n - c.c + 1] = 0;
        series[c.n - c.c] = 1;
        EXPECT_FLOAT_EQ(swma(n, series, c.n), 0.6f / float(c.n - c.c)) << c.n;
    }
}

TEST(Swma, ShortSeriesAndRaisedPeriod) {
    const Series series = makeSeries({10, 20, 30});
    const PeriodCase cases[] = {
        {1, 3, 30, 1},
        {0, 2, 20, 1},
        {4, 3, 0, 4},
        {0, 0, 0, 1},
    };
    for (const PeriodCase& c : cases) {
        int16_t n = c.n;
        EXPECT_EQ(swma(n, series, c.bar), c.expected) << c.n << " at " << c.bar;
        EXPECT_EQ(n, c.n_after);
    }
}

TEST(SmaDeviation, ValueMinusItsAverage) {
    const Series series = makeSeries({2, 4, 6, 8});
    const PeriodCase cases[] = {
        {2, 4, 1, 2},  // 8 - 7
        {4, 4, 3, 4},  // 8 - 5
        {1, 4, 0, 1},  // the value minus itself
        {0, 3, 0, 1},  // raised by the average
        {5, 4, 0, 5},  // short series
    };
    for (const PeriodCase& c : cases) {
        int16_t n = c.n;
        EXPECT_EQ(sma_deviation(n, series, c.bar), c.expected) << c.n << " at " << c.bar;
        EXPECT_EQ(n, c.n_after);
    }
}

TEST(PopulationStdev, DividesByN) {
    const Series series = makeSeries({2, 4, 4, 4, 5, 5, 7, 9});
    const PeriodCase cases[] = {
        {8, 8, 2, 8},  // mean 5, squares 32, 32 / 8 = 4
        {2, 2, 1, 2},  // 2 and 4 around 3
        {3, 4, 0, 3},  // three equal values
        {0, 5, 0, 1},  // one value
        {9, 8, 0, 9},  // short series
    };
    for (const PeriodCase& c : cases) {
        int16_t n = c.n;
        EXPECT_EQ(population_stdev(n, series, c.bar), c.expected) << c.n << " at " << c.bar;
        EXPECT_EQ(n, c.n_after);
    }
}

// Bars: 1 plain, 2 gaps above the previous close, 3 gaps below, 4 inside the previous
// close, 5 not loaded (all zero). True ranges 2, 6, 3, 4 and 12 (the previous close).
PriceHistory rangeHistory() {
    PriceHistory h;
    sizePriceHistory(h, 5);
    const float high[] = {0, 10, 15, 11, 14};
    const float low[] = {0, 8, 12, 10, 10};
    const float close[] = {0, 9, 13, 10.5f, 12};
    for (int i = 1; i <= 4; ++i) {
        h.bar_high[i] = high[i];
        h.bar_low[i] = low[i];
        h.bar_close[i] = close[i];
    }
    h.last_bar = 4;
    return h;
}

TEST(TrueRange, LargestOfRangeAndGapsToThePreviousClose) {
    const PriceHistory h = rangeHistory();
    const struct {
        int16_t i;
        float expected;
    } cases[] = {{0, 0}, {1, 2}, {2, 6}, {3, 3}, {4, 4}, {5, 12}, {6, 0}, {32767, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(true_range(h, c.i), c.expected) << c.i;
}

TEST(WilderAtr, AveragesTheFirstBarsThenSmooths) {
    const PriceHistory h = rangeHistory();
    const PeriodCase cases[] = {
        {2, 4, 3.75f, 2},      // (2+6)/2 = 4, then (4+3)/2, then (3.5+4)/2
        {2, 2, 4, 2},          // no smoothing step
        {3, 2, 11.0f / 3, 3},  // bar 3 counts although bar is 2
        {5, 4, 5.4f, 5},       // the unloaded bar 5 adds its previous close
        {6, 4, 0, 6},          // beyond the allocated bars
        {0, 4, 4, 1},          // raised to 1: the true range at bar
        {2, 7, 1.96875f, 2},   // bars past the allocation have no range
    };
    for (const PeriodCase& c : cases) {
        int16_t n = c.n;
        EXPECT_FLOAT_EQ(wilder_atr(n, h, c.bar), c.expected) << c.n << " at " << c.bar;
        EXPECT_EQ(n, c.n_after);
    }
}

TEST(MovingAverage, KindSelectsTheKernel) {
    const Series series = makeSeries({7, 14, 21, 27});
    // n = 3, M = 1 over 14, 21, 27.
    const struct {
        int16_t kind;
        float expected;
    } cases[] = {
        {0, 164.0f / 7},  // ewma: 14/7 + 21*2/7 + 27*4/7
        {1, 22.0f},       // ema_k: seed 17, one step with k = 0.5
        {2, 21.3f},       // swma: 27*0.4 + (14+21)*0.3
    };
    for (const auto& c : cases) {
        int16_t n = 3;
        EXPECT_FLOAT_EQ(moving_average(c.kind, n, 1.0f, series, 4), c.expected) << c.kind;
    }
}

TEST(MovingAverage, OtherKindsAreZeroAndLeaveThePeriod) {
    const Series series = makeSeries({7, 14, 21, 27});
    for (int16_t kind : {int16_t(3), int16_t(-1), int16_t(100)}) {
        int16_t n = 0;
        EXPECT_EQ(moving_average(kind, n, 1.0f, series, 4), 0.0f) << kind;
        EXPECT_EQ(n, 0) << kind;
    }
    int16_t n = 0;
    moving_average(2, n, 1.0f, series, 4);
    EXPECT_EQ(n, 1);
}

TEST(AveragingLabel, KindAndMultiplierTexts) {
    const struct {
        int16_t kind;
        float m;
        const char* kind_text;
        const char* multiplier_text;
    } cases[] = {
        {0, 0.0f, "EWMA", "SMA"},
        {0, -0.0f, "EWMA", "SMA"},
        {0, 0.45f, "EWMA", "WILDER"},
        {0, 0.5f, "EWMA", "WILDER"},
        {0, 0.78f, "EWMA", "EMA"},
        {0, 1.0f, "EWMA", "EMA"},
        {0, 1.5f, "EWMA", "S&P_DTI"},
        {0, 0.6f, "EWMA", "M=.6"},
        {0, 0.47f, "EWMA", "M=.47"},
        // one step above 0.45 in single precision: not 0.45, although it prints as .45
        {0, std::nextafter(0.45f, 1.0f), "EWMA", "M=.45"},
        {1, 0.5f, "EMA", "WILDER"},
        {1, 0.53f, "EMA", "WILDER"},
        {1, 0.57f, "EMA", "WILDER"},
        {1, std::nextafter(0.57f, 1.0f), "EMA", "M=.5700001"},
        {1, std::nextafter(0.5f, 0.0f), "EMA", "M=.5"},
        {1, 1.0f, "EMA", "EMA"},
        {1, 1.5f, "EMA", "S&P_DTI"},
        {1, 1.55f, "EMA", "S&P_DTI"},
        {1, 0.78f, "EMA", "M=.78"},
        {1, 0.0f, "EMA", "M=0"},
        {2, 0.0f, "SWMA", "IBD"},
        {2, 1.0f, "SWMA", "M=1"},
        {2, -0.5f, "SWMA", "M=-.5"},
    };
    for (const auto& c : cases) {
        std::string kind_text = "old kind", multiplier_text = "old multiplier";
        averagingLabel(c.kind, c.m, kind_text, multiplier_text);
        EXPECT_EQ(kind_text, c.kind_text) << c.kind << " " << c.m;
        EXPECT_EQ(multiplier_text, c.multiplier_text) << c.kind << " " << c.m;
    }
}

TEST(AveragingLabel, OtherKindsKeepTheTexts) {
    for (int16_t kind : {int16_t(3), int16_t(-1)}) {
        std::string kind_text = "EMA", multiplier_text = "WILDER";
        averagingLabel(kind, 0.0f, kind_text, multiplier_text);
        EXPECT_EQ(kind_text, "EMA");
        EXPECT_EQ(multiplier_text, "WILDER");
    }
}

}  // namespace
