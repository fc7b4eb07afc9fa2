// The kept averages and the per-bar kernel runs against the kernels called afresh at every bar.
#include "rankora/indicators/average_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_runs.h"
#include "tests/rankora/indicators/price_series.h"

namespace {

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

Series seriesOf(const std::vector<float>& values) {
    Series series;
    series.size(int(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        series[int(i) + 1] = values[i];
    return series;
}

TEST(AverageTrack, EveryBarAsTheKernelGivesItWhicheverOrderTheBarsAreAskedIn) {
    const Series series = seriesOf(walkingCloses(600));
    struct Case {
        int16_t kind;
        int16_t n;
        float m;
    };
    const Case cases[] = {
        {0, 1, 1.0f}, {0, 3, 2.0f},  {0, 20, 0.78f}, {0, 50, 0.0f},   {0, 7, 3.5f},  // a above 1
        {1, 1, 1.0f}, {1, 12, 1.0f}, {1, 26, 0.5f},  {1, 200, 1.55f}, {2, 10, 0},
        {1, 0, 1.0f}, {0, -3, 1.0f},  // raised to 1
    };
    for (const Case& c : cases) {
        AverageTrack forward, backward;
        for (int bar = 0; bar <= 600; ++bar) {
            int16_t n_plain = c.n, n_kept = c.n;
            float plain = moving_average(c.kind, n_plain, c.m, series, int16_t(bar));
            float kept = trackedAverage(forward, c.kind, n_kept, c.m, series, int16_t(bar));
            ASSERT_TRUE(sameBits(plain, kept)) << c.kind << " " << c.n << " at " << bar;
            ASSERT_EQ(n_plain, n_kept);
        }
        for (int bar = 600; bar >= 0; bar -= 7) {
            int16_t n_plain = c.n, n_kept = c.n;
            float plain = moving_average(c.kind, n_plain, c.m, series, int16_t(bar));
            float kept = trackedAverage(backward, c.kind, n_kept, c.m, series, int16_t(bar));
            ASSERT_TRUE(sameBits(plain, kept)) << c.kind << " " << c.n << " at " << bar;
        }
    }
}

TEST(AverageTrack, RecursionsRunSideBySideGiveEachItsOwnValues) {
    const Series closes = seriesOf(walkingCloses(900));
    const Series other = seriesOf(walkingCloses(450));
    // From one track to more than a group of four, with different periods, multipliers and
    // series, some started further than others.
    for (int count = 1; count <= 9; ++count) {
        AverageTracks tracks;
        std::vector<int16_t> periods;
        for (int t = 0; t < count; ++t) {
            int16_t n = int16_t(1 + 37 * t % 120);
            periods.push_back(n);
            const Series& series = t % 3 == 2 ? other : closes;
            keepTrack(tracks, 1, n, 0.5f + 0.25f * float(t), series, 400);
            if (t == 1) pooledAverage(tracks, 1, n, 0.75f, series, 300);
        }
        advanceTogether(tracks, 440);
        for (int t = 0; t < count; ++t) {
            const Series& series = t % 3 == 2 ? other : closes;
            const float m = 0.5f + 0.25f * float(t);
            for (int bar = 0; bar <= 440; ++bar) {
                int16_t n_plain = periods[size_t(t)], n_kept = periods[size_t(t)];
                float plain = ema_k(n_plain, m, series, int16_t(bar));
                float kept = pooledAverage(tracks, 1, n_kept, m, series, int16_t(bar));
                ASSERT_TRUE(sameBits(plain, kept))
                    << count << " tracks, track " << t << " at " << bar;
            }
        }
    }
}

// Long recursions keep only their newest bars when run side by side; an older bar is formed
// again when asked for, whichever order the bars are asked in, and so is every bar of a track
// run to the end of its own series.
TEST(AverageTrack, LongRecursionsSideBySideGiveEveryBarAsTheKernel) {
    const Series closes = seriesOf(walkingCloses(6000));
    const Series other = seriesOf(walkingCloses(5200));
    const std::vector<int> asked = {5000, 4999, 2951, 12, 2952, 700, 2950, 4000, 3100, 1};
    for (bool to_ends : {false, true}) {
        for (int count : {3, 17}) {
            AverageTracks tracks;
            std::vector<int16_t> periods;
            for (int t = 0; t < count; ++t) {
                int16_t n = int16_t(1 + 37 * t % 120);
                periods.push_back(n);
                keepTrack(tracks, 1, n, 0.5f + 0.25f * float(t), t % 3 == 2 ? other : closes, 400);
            }
            if (to_ends)
                advanceToSeriesEnds(tracks);
            else
                advanceTogether(tracks, 5000);
            for (int bar : asked) {
                for (int t = 0; t < count; ++t) {
                    const Series& series = t % 3 == 2 ? other : closes;
                    const float m = 0.5f + 0.25f * float(t);
                    int16_t n_plain = periods[size_t(t)], n_kept = periods[size_t(t)];
                    float plain = ema_k(n_plain, m, series, int16_t(bar));
                    float kept = pooledAverage(tracks, 1, n_kept, m, series, int16_t(bar));
                    ASSERT_TRUE(sameBits(plain, kept))
                        << to_ends << " " << count << " tracks, track " << t << " at " << bar;
                }
            }
        }
    }
}

TEST(KernelRuns, StandardDeviationsAndTheWalkedAtrAsTheKernels) {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<float> closes = walkingCloses(300);
    for (int n : {-1, 0, 1, 2, 3, 5, 20, 299, 300, 301}) {
        Series deviations = standardDeviations(int16_t(n), seriesOf(closes), 300);
        for (int b = 1; b <= 300; ++b) {
            int16_t period = int16_t(n);
            ASSERT_TRUE(
                sameBits(deviations[b], population_stdev(period, seriesOf(closes), int16_t(b))))
                << n << " at " << b;
        }
    }
    // The reader's way: each bar is filled before the ATR at it is asked for.
    for (int n : {1, 2, 20, 300, 302}) {
        PriceHistory loading;
        sizePriceHistory(loading, 301);
        AtrWalk walk;
        for (int i = 1; i <= 300; ++i) {
            float close = closes[size_t(i - 1)];
            loading.bar_close[i] = close;
            loading.bar_high[i] = close * (1 + 0.02f * unit(random));
            loading.bar_low[i] = close * (1 - 0.02f * unit(random));
            int16_t n_plain = int16_t(n), n_walked = int16_t(n);
            float plain = wilder_atr(n_plain, loading, int16_t(i));
            float walked = walkedAtr(walk, n_walked, loading, int16_t(i));
            ASSERT_TRUE(sameBits(plain, walked)) << n << " at " << i;
        }
    }
}

// Wherever an estimate tells the sign of a value against the average, it is the sign against
// the kernel's rounded value: on closes that barely move (the averages sit within a few units
// of the last place of the closes), on a walk, and on prices that fall a millionfold.
TEST(AverageEstimate, ASignItTellsIsTheSignAgainstTheRoundedAverage) {
    std::mt19937 random(8080);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int shape = 0; shape < 3; ++shape) {
        Series close;
        close.size(3000);
        double price = 50;
        for (int i = 1; i <= 3000; ++i) {
            if (shape == 0) price = 50 + double(random() % 64) * 0x1p-16;
            if (shape == 1) price *= 1 + 0.02 * (unit(random) - 0.5);
            if (shape == 2) price = 1e6 * std::pow(1e-6, i / 3000.0) * (1 + 0.01 * unit(random));
            close[i] = float(price);
        }
        for (int16_t n : {int16_t(2), int16_t(7), int16_t(40), int16_t(900)}) {
            for (int kind : {0, 2}) {
                SCOPED_TRACE("shape " + std::to_string(shape) + " n " + std::to_string(n) +
                             " kind " + std::to_string(kind));
                AverageTrack track;
                int16_t period = n;
                trackedAverage(track, int16_t(kind), period, 0.78f, close, 3000);
                AverageEstimate estimate = kind == 0 ? AverageEstimate::ofEwma(track, n, close)
                                                     : AverageEstimate::ofSwma(n, close);
                ASSERT_TRUE(estimate.usable());
                int told = 0;
                for (int at = 3000; at >= 1; --at) {
                    // The value compared: a close of a nearby bar, near the average.
                    double value = close[std::max(1, at - 1)];
                    int sign = signAgainstEstimate(estimate, value, at);
                    if (sign == 0) continue;
                    ++told;
                    int16_t p = n;
                    float average = moving_average(int16_t(kind), p, 0.78f, close, int16_t(at));
                    int exact = value > double(average) ? 1 : (value < double(average) ? -1 : 0);
                    ASSERT_EQ(sign, exact) << "bar " << at;
                }
                EXPECT_GT(told, 0);
            }
        }
    }
}

}  // namespace
