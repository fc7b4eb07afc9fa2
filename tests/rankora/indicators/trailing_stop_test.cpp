#include "rankora/indicators/trailing_stop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "platform/console.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"
#include "tests/rankora/indicators/price_series.h"

namespace {

// `count` bars of `value`, then the given ones.
std::vector<float> after(int count, float value, std::vector<float> rest) {
    std::vector<float> values(size_t(count), value);
    values.insert(values.end(), rest.begin(), rest.end());
    return values;
}

// A history whose closes and smoothed closes are both `values`.
PriceHistory smoothedHistory(const std::vector<float>& values) {
    PriceHistory history = historyOf(values);
    for (int i = 1; i <= history.last_bar; ++i)
        history.ts_close[i] = values[size_t(i - 1)];
    return history;
}

IndicatorSettings stopSettings(const char* type, float period, float multiplier, int16_t smoothing,
                               int16_t delay) {
    IndicatorSettings settings;
    settings.ts_type = type;
    settings.ts_period = period;
    settings.ts_multiplier = multiplier;
    settings.ts_vol_smoothing = smoothing;
    settings.ts_switch_delay = delay;
    settings.quiet = 1;
    return settings;
}

struct Stop {
    platform::ScriptedConsole console;
    ConsoleOut out{&console, 0};
    IndicatorSettings settings;
    explicit Stop(IndicatorSettings s) : settings(std::move(s)) { console.mark_effects = true; }
    TrailingStopResult compute(const PriceHistory& history) {
        return computeTrailingStop(out, history, settings);
    }
    // The side after each bar from `first` to the last of `values`: the walk over the
    // history cut after that bar.
    std::string sides(const std::vector<float>& values, int first) {
        std::string sides;
        for (size_t last = size_t(first); last <= values.size(); ++last) {
            std::vector<float> cut(values.begin(), values.begin() + long(last));
            sides += compute(smoothedHistory(cut)).side == "LONG" ? 'L' : 'S';
        }
        return sides;
    }
};

// A fixed stop of 25 %: LONG switches at or below 0.8 x the reference (1.5 x that below at
// once), SHRT at or above 1.25 x (1.5 x at once). With ts_period 25 the walk starts at bar
// 25 + 1 + 3 = 29; bar 29 moves the phase to itself.
TEST(TrailingStop, SwitchRulesWithoutDelay) {
    const struct {
        const char* name;
        std::vector<float> from_bar_29;
        const char* sides;
    } cases[] = {
        // 88 is exactly 110 / 1.25: at the stop is beyond it. 80 x 1.25 = 100 switches back.
        {"at the stop", {100, 110, 89, 88, 100, 80, 100}, "LLLSSSL"},
        // Rising and falling inside the stop never switches.
        {"inside", {100, 120, 97, 130, 105, 140}, "LLLLLL"},
        // The first bar visited may switch to SHRT at once: 74 is below 100 x 0.8; then
        // 85 stays below 70 x 1.25, 90 does not.
        {"first bar", {74, 70, 85, 90}, "SSSL"},
    };
    for (const auto& c : cases) {
        Stop stop(stopSettings("FIX", 25, 1, 1, 0));
        EXPECT_EQ(stop.sides(after(28, 100, c.from_bar_29), 29), c.sides) << c.name;
    }
}

TEST(TrailingStopDelay, ThirdBarBeyondTheStopSwitchesAndTwiceTheStopAtOnce) {
    const struct {
        const char* name;
        std::vector<float> from_bar_29;
        const char* sides;
    } cases[] = {
        // Two bars at 80 (= 100 / 1.25), back above, then three bars at or below: the
        // third switches. SHRT from 78: 100 is beyond 97.5 once, 117 = 78 x 1.5 switches at
        // once; LONG from 117: 77 is below 117 / 1.5 = 78 and switches at once.
        {"delay", {100, 80, 80, 85, 80, 79, 78, 96, 100, 117, 77}, "LLLLLLSSSLS"},
        // From LONG at 100 the double distance lies at 66.67.
        {"double", {100, 66}, "LS"},
        // Two bars beyond the SHRT stop, one back inside, two beyond again: no switch.
        {"not consecutive", {100, 60, 80, 80, 70, 80, 80}, "LSSSSSS"},
    };
    for (const auto& c : cases) {
        Stop stop(stopSettings("FIX", 25, 1, 1, 2));
        EXPECT_EQ(stop.sides(after(28, 100, c.from_bar_29), 29), c.sides) << c.name;
    }
}

TEST(TrailingStop, StopLevelIsTheUnroundedProduct) {
    // A 10 % stop: k1 is the single nearest 1.1, a little above it. From SHRT at 100 the stop
    // level 100 x k1 lies a little above 110, so a smoothed close of 110 (the single that
    // product rounds to) is not beyond it yet.
    const struct {
        float close;
        const char* sides;
    } cases[] = {{110.0f, "LSS"}, {110.00001f, "LSL"}};
    for (const auto& c : cases) {
        Stop stop(stopSettings("FIX", 10, 1, 1, 0));
        EXPECT_EQ(stop.sides(after(13, 120, {120, 100, c.close}), 14), c.sides) << c.close;
    }
}

TEST(TrailingStop, OutputsOfALongAndAShortPhase) {
    // The "at the stop" walk: LONG from bar 29 (extreme 110 at bar 30), SHRT from bar 32 at
    // 88, LONG again from bar 35.
    std::vector<float> values = after(28, 100, {100, 110, 89, 88, 100, 80, 100});
    const struct {
        size_t last_bar;
        const char* side;
        float anchor, reference;
        int16_t bars, turn_bars;
        float total, delta, run_pct;
    } cases[] = {
        // SHRT since bar 32: the close of 100 is 13.6 % above 88, against the side. The
        // extreme of the LONG phase was bar 30: the lowest close of bars 31 to 33 is 88.
        {33, "SHRT", 32, 88, -1, 3, -1200.0f / 88, 1200.0f / 88, 1200.0f / 88},
        // New low 80 at bar 34: 9.1 % in favour, 0 from the reference and from the low.
        {34, "SHRT", 32, 80, -2, 4, 800.0f / 88, 0, 0},
        // LONG from bar 35; the previous phase had its extreme at bar 34.
        {35, "LONG", 35, 100, 0, 1, 0, 0, 0},
        // Bar 36 at 90: 10 % below the highest close of bars 35 and 36.
        {36, "LONG", 35, 100, 1, 2, -10, 10, -10},
    };
    values.push_back(90);
    for (const auto& c : cases) {
        Stop stop(stopSettings("FIX", 25, 1, 1, 0));
        std::vector<float> cut(values.begin(), values.begin() + long(c.last_bar));
        TrailingStopResult r = stop.compute(smoothedHistory(cut));
        EXPECT_TRUE(r.computed);
        EXPECT_EQ(r.side, c.side) << c.last_bar;
        EXPECT_EQ(r.anchor, c.anchor) << c.last_bar;
        EXPECT_EQ(r.reference, c.reference) << c.last_bar;
        EXPECT_EQ(r.bars, c.bars) << c.last_bar;
        EXPECT_EQ(r.turn_bars, c.turn_bars) << c.last_bar;
        EXPECT_FLOAT_EQ(r.total, c.total) << c.last_bar;
        EXPECT_FLOAT_EQ(r.delta, c.delta) << c.last_bar;
        EXPECT_FLOAT_EQ(r.run_pct, c.run_pct) << c.last_bar;
        EXPECT_EQ(r.stop, 25.0f) << c.last_bar;
    }
}

TEST(TrailingStop, FirstBarSwitchingToShortKeepsTheStartAnchor) {
    // The start reference is the smoothed close of bar 26; bar 29 switches to SHRT, which
    // is the side the walk started from, so the anchor stays at bar 26 and only the
    // reference follows the new low.
    std::vector<float> values = after(28, 100, {74});
    values[25] = 93;
    Stop stop(stopSettings("FIX", 25, 1, 1, 0));
    TrailingStopResult r = stop.compute(smoothedHistory(values));
    EXPECT_EQ(r.side, "SHRT");
    EXPECT_EQ(r.anchor, 26.0f);
    EXPECT_EQ(r.reference, 74.0f);
    EXPECT_EQ(r.bars, -3);
    EXPECT_FLOAT_EQ(r.total, -(74.0f - 93) / 93 * 100);
    EXPECT_EQ(r.turn_bars, 29);  // no earlier phase: the extreme bar before was 0
}

TEST(TrailingStop, TooShortAHistory) {
    // SMP + ts_period above last_bar: nothing computed, no line. A smoothing period below
    // 1 is raised to 1 and stays so.
    for (int16_t smoothing : {int16_t(0), int16_t(-3), int16_t(4)}) {
        IndicatorSettings settings = stopSettings("FIX", 25, 1, smoothing, 0);
        settings.quiet = 0;
        Stop stop(settings);
        int16_t raised = std::max<int16_t>(smoothing, 1);
        TrailingStopResult r = stop.compute(smoothedHistory(after(24 + raised, 100, {})));
        EXPECT_FALSE(r.computed) << smoothing;
        EXPECT_EQ(r.side, "");
        EXPECT_EQ(stop.settings.ts_vol_smoothing, raised);
        EXPECT_EQ(stop.console.output, "");
    }
}

TEST(TrailingStop, HistoryWithoutABarToVisitKeepsTheStartState) {
    // 28 bars pass the length test (1 + 25) but the walk would start at bar 29: LONG since
    // bar 26 with the smoothed close there as the reference, no stop and no earlier phase.
    std::vector<float> values = after(20, 100, {104, 103, 102, 101, 105, 106, 107, 98});
    Stop stop(stopSettings("FIX", 25, 1, 1, 0));
    TrailingStopResult r = stop.compute(smoothedHistory(values));
    EXPECT_TRUE(r.computed);
    EXPECT_EQ(r.side, "LONG");
    EXPECT_EQ(r.anchor, 26.0f);
    EXPECT_EQ(r.reference, 106.0f);
    EXPECT_EQ(r.bars, 2);
    EXPECT_FLOAT_EQ(r.total, (98.0f - 106) / 106 * 100);
    EXPECT_EQ(r.stop, 0.0f);
    EXPECT_FLOAT_EQ(r.delta, 8.0f / 106 * 100);
    EXPECT_EQ(r.turn_bars, 28);
    EXPECT_FLOAT_EQ(r.run_pct, (98.0f - 107) / 107 * 100);
}

TEST(TrailingStop, NegativePeriodStartsTheWalkAtBarOne) {
    // ts_period -3: the start bar INT(-3) + 1 = -2 lies before the history and holds 0; the
    // walk visits every bar from bar 1. The volatilities of fewer than one bar are those of
    // one bar; a fixed stop of -3 % switches on every bar.
    std::vector<float> values = {50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
    Stop fixed(stopSettings("FIX", -3, 2, 1, 0));
    EXPECT_EQ(fixed.sides(values, 1), "LSLSLSLSLS");
    for (const char* type : {"ATR", "SD", "HV"}) {
        Stop stop(stopSettings(type, -3, 2, 1, 0));
        TrailingStopResult r = stop.compute(smoothedHistory(values));
        EXPECT_TRUE(r.computed) << type;
        EXPECT_EQ(r.side, "LONG") << type;
        EXPECT_EQ(r.anchor, 1.0f) << type;
        EXPECT_EQ(r.reference, 59.0f) << type;
        EXPECT_FLOAT_EQ(r.total, 18.0f) << type;
    }
    // Without a bar, the anchor stays before the history: a total against no close is 0.
    Stop empty(stopSettings("FIX", -3, 2, 1, 0));
    TrailingStopResult r = empty.compute(smoothedHistory({}));
    EXPECT_TRUE(r.computed);
    EXPECT_EQ(r.anchor, -2.0f);
    EXPECT_EQ(r.bars, 2);
    EXPECT_EQ(r.total, 0.0f);
    EXPECT_EQ(r.run_pct, 0.0f);
}

TEST(TrailingStop, DistanceWithoutAStopLevelIsDivisionByZero) {
    // -100 % has no single stop level, -50 % no double one (looked at while the delay
    // holds the switch back).
    for (float period : {-100.0f, -50.0f}) {
        Stop stop(stopSettings("FIX", period, 1, 1, 5));
        try {
            stop.compute(smoothedHistory(std::vector<float>(5, 100.0f)));
            ADD_FAILURE() << "no error at " << period;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 11) << period;
        }
    }
}

// Closes with open, high and low of a rough daily range, repeatable.
PriceHistory ohlcHistory(int bars) {
    std::vector<float> closes = walkingCloses(bars);
    PriceHistory history = historyOf(closes);
    uint32_t state = 777;
    for (int i = 1; i <= bars; ++i) {
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state >> 8) / double(1u << 24);
        };
        double close = history.bar_close[i];
        double open = i > 1 ? history.bar_close[i - 1] * (1 + 0.01 * (next() - 0.5)) : close;
        double high = std::max(open, close) * (1 + 0.015 * next());
        double low = std::min(open, close) * (1 - 0.015 * next());
        history.bar_open[i] = float(std::round(open * 100) / 100);
        history.bar_high[i] = float(std::round(high * 100) / 100);
        history.bar_low[i] = float(std::round(low * 100) / 100);
        history.bar_volume[i] = float(10000 + 100 * i);
    }
    return history;
}

TEST(TrailingStopVolatility, AtrAgreesWithTheTextbookWilderAverage) {
    const int bars = 3000;
    PriceHistory history = ohlcHistory(bars);
    for (int16_t n : {int16_t(14), int16_t(20), int16_t(3)}) {
        // Wilder: the mean of the first n true ranges, then ((n - 1) x ATR + TR) / n.
        std::vector<double> textbook(size_t(bars) + 1, 0.0);
        double sum = 0;
        for (int i = 1; i <= bars; ++i) {
            double high = history.bar_high[i], low = history.bar_low[i];
            double tr = high - low;
            if (i > 1) {
                double previous = history.bar_close[i - 1];
                tr = std::max({tr, std::fabs(high - previous), std::fabs(low - previous)});
            }
            if (i <= n) {
                sum += tr;
                textbook[size_t(i)] = sum / n;
            } else {
                textbook[size_t(i)] = ((n - 1) * textbook[size_t(i - 1)] + tr) / n;
            }
        }
        Series atr = atrSeries(history, n);
        double worst = 0;
        for (int b = n; b <= bars; ++b)
            worst = std::max(worst, std::fabs(atr[b] - textbook[size_t(b)]) / textbook[size_t(b)]);
        EXPECT_LT(worst, 1e-6) << n;
        // Every bar is what the kernel gives at that bar, before the first n bars included.
        for (int b = 0; b <= bars; b += 7) {
            int16_t period = n;
            ASSERT_EQ(atr[b], wilder_atr(period, history, int16_t(b))) << n << " at " << b;
        }

        IndicatorSettings settings = stopSettings("ATR", n, 2.5f, 1, 0);
        Series distance = stopDistances(history, settings);
        for (int b = n; b <= bars; b += 11)
            EXPECT_NEAR(distance[b], 2.5 * textbook[size_t(b)] / history.bar_close[b] * 100,
                        1e-6 * distance[b])
                << n << " at " << b;
    }
}

// 100 x the sample standard deviation of the log returns, in double.
double textbookHv(const Series& close, int n, int b) {
    std::vector<double> r;
    for (int i = b - n + 1; i <= b; ++i)
        r.push_back(std::log(double(close[i]) / double(close[i - 1])));
    double mean = 0;
    for (double x : r)
        mean += x / n;
    double squares = 0;
    for (double x : r)
        squares += (x - mean) * (x - mean);
    return 100 * std::sqrt(squares / (n - 1));
}

TEST(TrailingStopVolatility, DistanceOfEachType) {
    PriceHistory history = ohlcHistory(400);
    const Series& close = history.bar_close;
    const int b = 300;
    // SD: the population deviation of the 10 closes ending at b.
    double mean = 0;
    for (int i = b - 9; i <= b; ++i)
        mean += close[i] / 10.0;
    double squares = 0;
    for (int i = b - 9; i <= b; ++i)
        squares += (close[i] - mean) * (close[i] - mean);
    const double sd = std::sqrt(squares / 10);

    const struct {
        const char* type;
        float period;
        double expected;
    } cases[] = {
        {"SD", 10, 1.5 * sd / close[b] * 100},
        {"HV", 10, 1.5 * textbookHv(close, 10, b)},
        // The period is rounded half to even: 10.5 is 10.
        {"HV", 10.5f, 1.5 * textbookHv(close, 10, b)},
        {"HV", 11.5f, 1.5 * textbookHv(close, 12, b)},
        // Any other type is a fixed distance of ts_period percent.
        {"FIX", 7.5f, 7.5},
        {"PCT", 4, 4},
    };
    for (const auto& c : cases) {
        Series distance = stopDistances(history, stopSettings(c.type, c.period, 1.5f, 1, 0));
        EXPECT_NEAR(distance[b], c.expected, 1e-5 * c.expected) << c.type << " " << c.period;
    }
}

TEST(TrailingStopVolatility, CloseOnlyBarsTakeTheHistoricVolatility) {
    // A fund with closing prices only: its true range is the change of close, but the
    // distance is HV, bar by bar. Bar 300 gets a real range and goes back to ATR.
    PriceHistory history = historyOf(walkingCloses(400));
    for (int i = 1; i <= 400; ++i) {
        history.bar_open[i] = history.bar_high[i] = history.bar_low[i] = history.bar_close[i];
    }
    history.bar_high[300] = history.bar_close[300] + 1;
    Series atr_distance = stopDistances(history, stopSettings("ATR", 14, 2, 1, 0));
    Series hv_distance = stopDistances(history, stopSettings("HV", 14, 2, 1, 0));
    Series atr = atrSeries(history, 14);
    for (int b : {20, 150, 299, 301, 400}) {
        EXPECT_EQ(atr_distance[b], hv_distance[b]) << b;
        EXPECT_NEAR(atr_distance[b], 2 * textbookHv(history.bar_close, 14, b),
                    1e-5 * atr_distance[b])
            << b;
    }
    EXPECT_FLOAT_EQ(atr_distance[300], 2 * atr[300] / history.bar_close[300] * 100);
    EXPECT_NE(atr_distance[300], hv_distance[300]);
}

// The fast form's estimates hold every distance within their tolerance, for every type and
// period it estimates, with a negative multiplier too: on a history of daily ranges with a
// stretch of closing prices only (the ATR takes the HV there) and on one of closes only.
TEST(TrailingStopVolatility, EstimatedDistancesLieWithinTheirTolerance) {
    PriceHistory mixed = ohlcHistory(2000);
    PriceHistory closes_only = ohlcHistory(2000);
    for (int i = 1; i <= 2000; ++i) {
        PriceHistory& h = i >= 1200 && i < 1500 ? mixed : closes_only;
        h.bar_open[i] = h.bar_high[i] = h.bar_low[i] = h.bar_close[i];
    }
    for (const PriceHistory* history : {&mixed, &closes_only}) {
        for (const char* type : {"SD", "HV", "ATR"}) {
            for (int n : {2, 5, 20, 300, 1500}) {
                for (float multiplier : {2.5f, -1.5f}) {
                    SCOPED_TRACE(std::string(type) + " " + std::to_string(n) + " " +
                                 std::to_string(multiplier));
                    IndicatorSettings settings = stopSettings(type, float(n), multiplier, 1, 0);
                    DistanceEstimates estimates;
                    if (!estimateStopDistances(*history, settings, estimates)) {
                        // The stretch of closes only lies before the first full window.
                        EXPECT_TRUE(type == std::string("ATR") && history == &mixed && n > 1499);
                        continue;
                    }
                    setKernelForm(KernelForm::plain);
                    Series exact = stopDistances(*history, settings);
                    setKernelForm(KernelForm::fast);
                    int estimated = 0;
                    for (int b = 1; b <= history->last_bar; ++b) {
                        const double estimate = estimates.estimate[size_t(b)];
                        if (std::isnan(estimate)) continue;
                        ++estimated;
                        ASSERT_LE(std::fabs(double(exact[b]) - estimate),
                                  estimates.tolerance * std::fabs(estimate))
                            << "at " << b;
                    }
                    EXPECT_GT(estimated, history->last_bar / 2);
                }
            }
        }
    }
    // A fixed stop, a period below 2 and an ATR without bars of closes only are formed
    // exactly.
    DistanceEstimates none;
    PriceHistory ranges = ohlcHistory(500);
    EXPECT_FALSE(estimateStopDistances(ranges, stopSettings("FIX", 20, 1, 1, 0), none));
    EXPECT_FALSE(estimateStopDistances(ranges, stopSettings("HV", 1, 1, 1, 0), none));
    EXPECT_FALSE(estimateStopDistances(ranges, stopSettings("ATR", 14, 1, 1, 0), none));
}

TEST(TrailingStopVolatility, HistoricVolatilityWithoutEnoughReturns) {
    Series close;
    close.size(6);
    const float values[] = {0, 100, 110, 121, -5, 100, 110};
    for (int i = 0; i <= 6; ++i)
        close[i] = values[i];
    // One return has no deviation; a window reaching before bar 0 is not measured.
    EXPECT_EQ(historicVolatility(1, close, 3), 0.0f);
    EXPECT_EQ(historicVolatility(0, close, 3), 0.0f);
    EXPECT_EQ(historicVolatility(4, close, 3), 0.0f);
    // Two rises of 10 %.
    EXPECT_EQ(historicVolatility(2, close, 3), 0.0f);
    // The return from bar 0 (no close) counts as 0, and so do the returns to and from the
    // negative close of bar 4.
    double rise = std::log(1.1);
    double one_flat_one_rise = 100 * std::sqrt(2 * (rise / 2) * (rise / 2));
    EXPECT_FLOAT_EQ(historicVolatility(2, close, 2), float(one_flat_one_rise));
    EXPECT_EQ(historicVolatility(2, close, 5), 0.0f);
    EXPECT_FLOAT_EQ(historicVolatility(2, close, 6), float(one_flat_one_rise));
}

TEST(TrailingStop, StopIsTheAverageDistanceOverTheSmoothingBars) {
    PriceHistory history = ohlcHistory(500);
    for (int i = 6; i <= 500; ++i) {
        int16_t five = 5;
        history.ts_close[i] = sma(five, history.bar_close, int16_t(i));
    }
    for (int16_t smoothing : {int16_t(1), int16_t(10)}) {
        Stop stop(stopSettings("SD", 20, 2, smoothing, 1));
        TrailingStopResult r = stop.compute(history);
        Series distance = stopDistances(history, stop.settings);
        float sum = 0;
        for (int b = 500 - smoothing + 1; b <= 500; ++b)
            sum = float(double(sum) + double(distance[b]));
        EXPECT_EQ(r.stop, float(double(sum) / smoothing)) << smoothing;
        EXPECT_GT(r.stop, 0.0f);
    }
}

TEST(TrailingStopLine, WrittenUnlessQuiet) {
    std::vector<float> values = after(28, 100, {100, 110, 89, 88, 100});
    const struct {
        const char* type;
        float period;
        const char* line;
    } cases[] = {
        {"FIX", 25,
         "  T-STOP(FIX,25.0,1) <F>SHRT<N>, 1 BAR, TOTAL -13.6%, STOP 25.0%, DELTA 13.6%, "
         "(55%)\n<N>"},
        // A stop type other than FIX shows its period without decimals and the multiplier;
        // "FIXED" is a fixed stop all the same.
        {"FIXED", 25,
         "  T-STOP(FIXED,25,1.5) <F>SHRT<N>, 1 BAR, TOTAL -13.6%, STOP 25.0%, DELTA 13.6%, "
         "(55%)\n<N>"},
    };
    for (const auto& c : cases) {
        IndicatorSettings settings = stopSettings(c.type, c.period, 1.5f, 1, 0);
        settings.quiet = 0;
        Stop stop(settings);
        stop.compute(smoothedHistory(values));
        EXPECT_EQ(stop.console.output, c.line);
    }

    // A constant 8 % stop, LONG since bar 12, the first visited.
    IndicatorSettings settings = stopSettings("FIX", 8, 3, 1, 0);
    settings.quiet = 0;
    Stop fixed(settings);
    fixed.compute(smoothedHistory(after(12, 50, {50, 51, 52, 53, 52})));
    EXPECT_EQ(fixed.console.output,
              "  T-STOP(FIX,8.0,1) <R>LONG<N>, 5 BAR, TOTAL 4.0%, STOP 8.0%, DELTA 1.9%, "
              "(24%)\n<N>");

    Stop quiet(stopSettings("FIX", 25, 1, 1, 0));
    EXPECT_TRUE(quiet.compute(smoothedHistory(values)).computed);
    EXPECT_EQ(quiet.console.output, "");
}

}  // namespace

// The levels the walk leaves for a chart: below the best close by the stop on the LONG
// side, above it on the SHRT side, from the trail's first bar on; the result is the same
// with and without the trail.
TEST(TrailingStopTrail, LevelsAndSidesOfTheVisitedBars) {
    // The walk of OutputsOfALongAndAShortPhase: LONG from bar 29 (best 110 at bar 30), SHRT
    // from bar 32 at 88 (best 80 at bar 34), LONG again from bar 35 at 100.
    std::vector<float> values = after(28, 100, {100, 110, 89, 88, 100, 80, 100, 90});
    const struct {
        int16_t first_bar;
        std::vector<int16_t> bars;
        std::vector<float> levels;
        std::string sides;
    } cases[] = {
        {1, {29, 30, 31, 32, 33, 34, 35, 36}, {80, 88, 88, 110, 110, 100, 80, 80}, "LLLSSSLL"},
        {34, {34, 35, 36}, {100, 80, 80}, "SLL"},
        {37, {}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_bar);
        Stop plain(stopSettings("FIX", 25, 1, 1, 0));
        Stop traced(stopSettings("FIX", 25, 1, 1, 0));
        StopTrail trail;
        trail.first_bar = c.first_bar;
        TrailingStopResult without = plain.compute(smoothedHistory(values));
        TrailingStopResult with =
            computeTrailingStop(traced.out, smoothedHistory(values), traced.settings, &trail);
        EXPECT_EQ(trail.bar, c.bars);
        ASSERT_EQ(trail.level.size(), c.levels.size());
        for (size_t i = 0; i < c.levels.size(); ++i)
            EXPECT_FLOAT_EQ(trail.level[i], c.levels[i]) << trail.bar[i];
        std::string sides;
        for (int8_t side : trail.long_side)
            sides += side ? 'L' : 'S';
        EXPECT_EQ(sides, c.sides);
        EXPECT_EQ(with.side, without.side);
        EXPECT_EQ(with.anchor, without.anchor);
        EXPECT_EQ(with.reference, without.reference);
        EXPECT_EQ(with.stop, without.stop);
        EXPECT_EQ(with.total, without.total);
        EXPECT_EQ(with.delta, without.delta);
        EXPECT_EQ(with.turn_bars, without.turn_bars);
    }
}
