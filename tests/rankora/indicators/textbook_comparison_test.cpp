// The column indicators on a long realistic history against independent textbook
// computations in double precision: they must agree to within single-precision rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "rankora/indicators/dmi_column.h"
#include "rankora/indicators/money_flow.h"
#include "rankora/indicators/rsi_column.h"
#include "rankora/indicators/stochastic_column.h"
#include "tests/rankora/indicators/price_bars.h"

namespace {

// Bar numbers run up to this value and are cast to int16_t below, so it has to stay within the
// range of that type.
constexpr int kBars = 3000;

// Indicators between 0 and 100 keep a few units of the last place of a single near 100
// (7.6e-6 each); the average true range a few single-precision epsilons relative to itself.
constexpr double kIndexTolerance = 4e-5;
constexpr double kRelativeTolerance = 1e-6;

// The bars at which the program is compared with the textbook.
std::vector<int16_t> checkedBars(int first) {
    // Steps of 97 bars spread the checks over the history. The loop stops short of kBars, so the
    // last bar is added exactly once: from 16 the bars are 16, 113, ..., 2926 and then 3000.
    std::vector<int16_t> bars;
    for (int b = first; b < kBars; b += 97)
        bars.push_back(int16_t(b));
    bars.push_back(int16_t(kBars));
    return bars;
}

// The vectors run parallel and are indexed by bar number, so each holds last_bar + 1 entries.
struct Prices {
    std::vector<double> open, high, low, close, volume;  // index 0 unused
};

Prices pricesOf(const PriceHistory& h) {
    Prices p;
    // Starting at 0 copies the unused entry too, which keeps vector positions equal to bar
    // numbers.
    for (int i = 0; i <= h.last_bar; ++i) {
        p.open.push_back(h.bar_open[i]);
        p.high.push_back(h.bar_high[i]);
        p.low.push_back(h.bar_low[i]);
        p.close.push_back(h.bar_close[i]);
        p.volume.push_back(h.bar_volume[i]);
    }
    return p;
}

// Wilder's RSI of period n at every bar from n + 1 on (0 before).
std::vector<double> wilderRsi(const Prices& p, int n) {
    std::vector<double> rsi(p.close.size(), 0);
    double gain = 0, loss = 0;
    // The first change of close is that of bar 2, so n changes are complete at bar n + 1. For n =
    // 5, bars 2 to 6 build the plain mean, bar 6 gets the first index, and from bar 7 each average
    // keeps 4/5 of its old value.
    for (int t = 2; t < int(p.close.size()); ++t) {
        double change = p.close[t] - p.close[t - 1];
        double up = std::max(change, 0.0), down = std::max(-change, 0.0);
        if (t <= n + 1) {
            gain += up / n;
            loss += down / n;
        } else {
            gain = (gain * (n - 1) + up) / n;
            loss = (loss * (n - 1) + down) / n;
        }
        // Without any loss the ratio gain / loss has no finite value, so the index is set to its
        // upper limit.
        if (t >= n + 1) rsi[size_t(t)] = loss == 0 ? 100 : 100 - 100 / (1 + gain / loss);
    }
    return rsi;
}

struct WilderDmi {
    std::vector<double> atr, plus_di, minus_di;
};

// Wilder's average true range and directional indicators of period n.
WilderDmi wilderDmi(const Prices& p, int n) {
    // Unlike wilderRsi, this fills its results from bar 2 on. Up to bar n the averages are still
    // partial sums, so callers should compare from bar n + 1 at the earliest.
    size_t size = p.close.size();
    WilderDmi w{std::vector<double>(size, 0), std::vector<double>(size, 0),
                std::vector<double>(size, 0)};
    double atr = 0, plus = 0, minus = 0;
    for (int t = 2; t < int(size); ++t) {
        // The previous close brings a gap into the range: high 12, low 11 after a close of 9 gives
        // max(1, 3, 2) = 3.
        double tr = std::max({p.high[t] - p.low[t], std::fabs(p.high[t] - p.close[t - 1]),
                              std::fabs(p.low[t] - p.close[t - 1])});
        double up = p.high[t] - p.high[t - 1];
        double down = p.low[t - 1] - p.low[t];
        // Only the larger of the two moves counts, and only if positive. Up 2 with down 1 gives 2
        // and 0; two equal moves give 0 and 0.
        double plus_dm = up > down && up > 0 ? up : 0;
        double minus_dm = down > up && down > 0 ? down : 0;
        if (t <= n + 1) {
            atr += tr / n;
            plus += plus_dm / n;
            minus += minus_dm / n;
        } else {
            atr = (atr * (n - 1) + tr) / n;
            plus = (plus * (n - 1) + plus_dm) / n;
            minus = (minus * (n - 1) + minus_dm) / n;
        }
        w.atr[size_t(t)] = atr;
        w.plus_di[size_t(t)] = 100 * plus / atr;
        w.minus_di[size_t(t)] = 100 * minus / atr;
    }
    return w;
}

// The fast stochastic of the n bars ending at e.
double fastStochastic(const Prices& p, int n, int e) {
    // The end iterator is exclusive, hence e + 1: n = 14 and e = 20 cover bars 7 to 20. The window
    // must not reach index 0, so e has to be at least n.
    double highest = *std::max_element(p.high.begin() + (e - n + 1), p.high.begin() + e + 1);
    double lowest = *std::min_element(p.low.begin() + (e - n + 1), p.low.begin() + e + 1);
    return 100 * (p.close[size_t(e)] - lowest) / (highest - lowest);
}

// The money flow index of the p bars ending at e: volume x typical price.
double moneyFlowIndex(const Prices& p, int period, int e) {
    double rising = 0, falling = 0;
    // Each bar is compared with the one before it, so e must be at least period + 1. A bar with an
    // unchanged typical price adds to neither sum.
    for (int i = e - period + 1; i <= e; ++i) {
        double tp = (p.high[i] + p.low[i] + p.close[i]) / 3;
        double before = (p.high[i - 1] + p.low[i - 1] + p.close[i - 1]) / 3;
        if (tp > before) rising += tp * p.volume[i];
        if (tp < before) falling += tp * p.volume[i];
    }
    return 100 - 100 / (1 + rising / falling);
}

class Textbook : public ::testing::Test {
  protected:
    // Must stay declared before prices, whose initializer reads it; members are initialized in
    // order of declaration.
    PriceHistory history = generatedHistory(kBars, 20240611);
    Prices prices = pricesOf(history);
};

TEST_F(Textbook, RsiWithWilderSmoothing) {
    for (int16_t period : {5, 14, 30}) {
        std::vector<double> expected = wilderRsi(prices, period);
        double worst = 0;
        for (int16_t bar : checkedBars(period + 2)) {
            // Copies made for each bar keep the call away from period, which also sizes the
            // textbook series and the loops.
            int16_t n = period, s = 9;
            SignalLine line = rsi_kernel(n, s, 0, history.bar_close, bar);
            worst = std::max(worst, std::fabs(line.value - expected[size_t(bar)]));
            // The signal line is the mean of the nine latest index values. At bar period + 10 that
            // window starts at period + 2, where the index is already defined; the first checked
            // bar, period + 2, is too early and only has its value compared.
            if (bar >= period + 10) {
                double signal = 0;
                for (int i = bar - 8; i <= bar; ++i)
                    signal += expected[size_t(i)] / 9;
                worst = std::max(worst, std::fabs(line.signal - signal));
            }
        }
        EXPECT_LT(worst, kIndexTolerance) << period;
    }
}

TEST_F(Textbook, DmiAverageTrueRangeAndDirectionalIndicators) {
    for (int16_t period : {5, 14, 30}) {
        WilderDmi expected = wilderDmi(prices, period);
        double worst_atr = 0, worst_di = 0;
        for (int16_t bar : checkedBars(period + 2)) {
            int16_t n = period, s = 1;
            DmiLines lines = dmi_kernel(n, s, 0, history, {0, 0}, bar);
            // The average true range is in price units and has no fixed scale, so its error is
            // taken relative to the expected value; the directional indicators are percentages and
            // use the absolute tolerance.
            worst_atr = std::max(worst_atr,
                                 std::fabs(lines.average_true_range - expected.atr[size_t(bar)]) /
                                     expected.atr[size_t(bar)]);
            worst_di = std::max(worst_di, std::fabs(lines.plus_di - expected.plus_di[size_t(bar)]));
            worst_di =
                std::max(worst_di, std::fabs(lines.minus_di - expected.minus_di[size_t(bar)]));
        }
        EXPECT_LT(worst_atr, kRelativeTolerance) << period;
        EXPECT_LT(worst_di, kIndexTolerance) << period;
    }
}

TEST_F(Textbook, StochasticSmoothedOverQWindows) {
    const struct { int16_t n, q, r; } cases[] = {{14, 3, 3}, {5, 1, 1}, {30, 5, 2}};
    for (const auto& c : cases) {
        double worst = 0;
        // The oldest window read ends at bar - (r - 1) - (q - 1). Starting at n + q + r makes it
        // begin at bar 3 at the earliest, clear of the unused index 0.
        for (int16_t bar : checkedBars(c.n + c.q + c.r)) {
            double k_now = 0, d = 0;
            for (int back = 0; back < c.r; ++back) {
                // K is the mean of q fast stochastics on successive bars, and D the mean of the
                // last r values of K. With 14, 3, 3 at bar 20, K uses the windows ending at 20, 19
                // and 18, while D reaches back to the one ending at 16. With q = r = 1 both equal
                // the fast stochastic.
                double k = 0;
                for (int m = 0; m < c.q; ++m)
                    k += fastStochastic(prices, c.n, bar - back - m) / c.q;
                if (back == 0) k_now = k;
                d += k / c.r;
            }
            int16_t n = c.n, q = c.q, r = c.r;
            StochasticLines lines = stochastic_kernel(n, q, r, history, bar);
            worst = std::max(worst, std::fabs(lines.k - k_now));
            worst = std::max(worst, std::fabs(lines.d - d));
        }
        EXPECT_LT(worst, kIndexTolerance) << c.n;
    }
}

TEST_F(Textbook, MoneyFlowIndexOfVolumeTimesTypicalPrice) {
    for (int16_t period : {5, 14, 60}) {
        double worst = 0;
        // The first checked bar, period + 1, is the earliest whose full window still has a
        // preceding bar, bar 1, to compare with.
        for (int16_t bar : checkedBars(period + 1)) {
            int16_t p = period, q = 1;
            SignalLine line = typical_price_flow_kernel(p, q, 1, history, bar);
            worst = std::max(worst, std::fabs(line.value - moneyFlowIndex(prices, period, bar)));
        }
        EXPECT_LT(worst, kIndexTolerance) << period;
    }
}

}  // namespace
