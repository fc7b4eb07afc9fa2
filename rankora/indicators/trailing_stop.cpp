#include "rankora/indicators/trailing_stop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/arith.h"
#include "rankora/console/console_helpers.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"
#include "rankora/indicators/kernel_runs.h"
#include "rankora/indicators/stop_bounds.h"
#include "rankora/indicators/stop_tests.h"
#include "rankora/indicators/window_search.h"

namespace {

// The value of a bar; bars outside the series hold 0.
float valueAt(const Series& series, double i) {
    if (i < 0 || i > series.upper()) return 0;
    return series[int(i)];
}

bool closeOnly(const PriceHistory& history, int b) {
    float close = history.bar_close[b];
    return history.bar_open[b] == close && history.bar_high[b] == close &&
           history.bar_low[b] == close;
}

// (close - base) / base x 100; 0 against a base of 0.
float percentFrom(float close, float base) {
    if (base == 0) return 0;
    return float((double(close) - double(base)) / double(base) * 100);
}

// The negative of a value, 0 staying 0 without a sign.
float negated(float value) {
    return float(0.0 - double(value));
}

// The mean of the stop distances of the smp bars ending at v, for v from first to last; the
// fast form sums four windows side by side, each in its own order.
Series smoothedStops(const Series& distance, int16_t smp, int first, int last) {
    Series stops;
    stops.size(std::max(last, 0));
    auto meanAt = [&](int v) {
        float sum = 0;
        for (int b = v - smp + 1; b <= v; ++b)
            sum = float(double(sum) + double(valueAt(distance, b)));
        return float(double(sum) / double(smp));
    };
    int v = first;
    if (kernelForm() == KernelForm::fast) {
        // Windows that would start before bar 0 first, then four windows at a time.
        for (; v <= last && v - smp + 1 < 0; ++v)
            stops[v] = meanAt(v);
        for (; v + 3 <= last && v + 3 <= distance.upper(); v += 4) {
            float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            for (int b = v - smp + 1; b <= v; ++b) {
                s0 = float(double(s0) + double(distance[b]));
                s1 = float(double(s1) + double(distance[b + 1]));
                s2 = float(double(s2) + double(distance[b + 2]));
                s3 = float(double(s3) + double(distance[b + 3]));
            }
            stops[v] = float(double(s0) / double(smp));
            stops[v + 1] = float(double(s1) / double(smp));
            stops[v + 2] = float(double(s2) / double(smp));
            stops[v + 3] = float(double(s3) / double(smp));
        }
    }
    for (; v <= last; ++v)
        stops[v] = meanAt(v);
    return stops;
}

}  // namespace

Series atrSeries(const PriceHistory& history, int16_t n) {
    Series atr;
    atr.size(history.last_bar);
    if (kernelForm() == KernelForm::plain) {
        // The kernel from bar 1 at every bar.
        for (int b = 0; b <= history.last_bar; ++b) {
            int16_t period = n;
            atr[b] = wilder_atr(period, history, int16_t(b));
        }
        return atr;
    }
    if (n > history.bar_capacity) return atr;
    if (n < 1) n = 1;
    // The same steps as wilder_atr, carried from one bar to the next.
    float sum = 0;
    for (int i = 1; i <= n; ++i)
        sum = float(double(sum) + double(true_range(history, int16_t(i))));
    float average = float(double(sum) / double(n));
    const double older_weight = double(n - 1);
    for (int b = 0; b <= history.last_bar; ++b) {
        if (b > n)
            average =
                float((older_weight * double(average) + double(true_range(history, int16_t(b)))) /
                      double(n));
        atr[b] = average;
    }
    return atr;
}

namespace {

// The log return of the close at bar i (i >= 1): 0 when either close is not above 0.
float logReturn(const Series& close, int i) {
    double now = close[i];
    double before = close[i - 1];
    if (now <= 0 || before <= 0) return 0.0f;
    return float(std::log(now / before));
}

// The volatility of the n returns ending at bar b (b >= n), the window's sums formed in the
// plain order.
float volatilityFrom(const std::vector<float>& returns, int n, int b) {
    const float* first = returns.data() + (b - n + 1);
    float sum = 0;
    for (int i = 0; i < n; ++i)
        sum = float(double(sum) + double(first[i]));
    const float mean = float(double(sum) / double(n));
    float squares = 0;
    for (int i = 0; i < n; ++i) {
        double deviation = double(first[i]) - double(mean);
        squares = float(double(squares) + deviation * deviation);
    }
    return float(100 * std::sqrt(double(squares) / double(n - 1)));
}

// The log returns of bars 0 (0) to last, each formed once.
std::vector<float> logReturns(const Series& close, int last) {
    std::vector<float> returns(size_t(last) + 1, 0.0f);
    for (int i = 1; i <= last; ++i)
        returns[size_t(i)] = logReturn(close, i);
    return returns;
}

}  // namespace

float historicVolatility(int16_t n, const Series& close, int16_t b) {
    if (n < 2 || b - n < 0) return 0;
    float sum = 0;
    for (int i = b - n + 1; i <= b; ++i)
        sum = float(double(sum) + double(logReturn(close, i)));
    float mean = float(double(sum) / double(n));
    float squares = 0;
    for (int i = b - n + 1; i <= b; ++i) {
        double deviation = double(logReturn(close, i)) - double(mean);
        squares = float(double(squares) + deviation * deviation);
    }
    return float(100 * std::sqrt(double(squares) / double(n - 1)));
}

Series stopDistances(const PriceHistory& history, const IndicatorSettings& settings) {
    const Series& close = history.bar_close;
    const std::string& type = settings.ts_type;
    const double multiplier = settings.ts_multiplier;
    const int16_t n = toInt16(settings.ts_period);
    Series distance;
    distance.size(history.last_bar);
    Series atr, deviations;
    if (type == "ATR") atr = atrSeries(history, n);
    if (type == "SD") deviations = standardDeviations(n, close, history.last_bar);
    // The fast form forms every log return once and the volatility of a window from them.
    std::vector<float> returns;
    if (kernelForm() == KernelForm::fast && n >= 2 && (type == "HV" || type == "ATR"))
        returns = logReturns(close, history.last_bar);
    auto volatility = [&](int b) {
        if (returns.empty() || b - n < 0) return historicVolatility(n, close, int16_t(b));
        return volatilityFrom(returns, n, b);
    };
    for (int b = 1; b <= history.last_bar; ++b) {
        if (type == "ATR") {
            if (closeOnly(history, b))
                distance[b] = float(multiplier * double(volatility(b)));
            else
                distance[b] = float(divide(multiplier * double(atr[b]), double(close[b])) * 100);
        } else if (type == "SD") {
            distance[b] = float(divide(multiplier * double(deviations[b]), double(close[b])) * 100);
        } else if (type == "HV") {
            distance[b] = float(multiplier * double(volatility(b)));
        } else {
            distance[b] = settings.ts_period;
        }
    }
    return distance;
}

namespace {

// The estimate of multiplier x factor x the square root of squares x per_square x scale:
// 100 x the sample standard deviation of the returns (HV) or the population deviation of the
// closes (SD, with scale 100 / close), each of the two steps rounded to float. Not a number
// for values so small or large that a float rounding is not within a relative 2^-40.
double distanceEstimate(double squares, double per_square, double factor, double multiplier,
                        double scale) {
    const double deviation = factor * std::sqrt(squares * per_square);
    const double distance = multiplier * deviation * scale;
    const double magnitude = std::fabs(distance);
    const bool usable = deviation >= 0x1p-100 && deviation <= 0x1p100 && magnitude >= 0x1p-100 &&
                        magnitude <= 0x1p100;
    return usable ? distance : std::numeric_limits<double>::quiet_NaN();
}

// Whether the distance of bar b is cheap to form: its estimate is the value itself.
bool cheapDistance(const DistanceEstimates& d, int b) {
    if (d.sd) return d.n > b;
    return b - d.n < 0 || (!d.atr.items.empty() && !closeOnly(*d.history, b));
}

}  // namespace

bool estimateStopDistances(const PriceHistory& history, const IndicatorSettings& settings,
                           DistanceEstimates& d) {
    const std::string& type = settings.ts_type;
    const int16_t n = toInt16(settings.ts_period);
    const int last = history.last_bar;
    if (n < 2 || !(type == "HV" || type == "SD" || type == "ATR")) return false;
    const Series& close = history.bar_close;
    bool any_close_only = false;
    if (type == "ATR") {
        for (int b = n; b <= last && !any_close_only; ++b)
            any_close_only = closeOnly(history, b);
        if (!any_close_only) return false;
    }
    d.history = &history;
    d.sd = type == "SD";
    d.n = n;
    d.multiplier = settings.ts_multiplier;
    // The squares within their tolerance r: the deviation within r (the square root of 1 - r
    // is above 1 - r), each float rounding within kFloatStep, a float below the normal ones
    // within 2^-40 of the value.
    d.tolerance = (squaredDeviationTolerance(n) + 2 * 0x1p-23) * (1 + 0x1p-20) + 0x1p-40;
    // The squares' estimates first, each turned into the distance's in place.
    d.estimate.resize(size_t(last) + 1);
    std::vector<double>& estimate = d.estimate;
    estimate[0] = 0;
    double* e = estimate.data();
    const float* c = close.items.data();
    const double m = d.multiplier;
    if (d.sd) {
        // A zero close ends the run with the plain form's error, its division by the close.
        for (int b = 1; b <= last; ++b)
            if (c[b] == 0) divide(1, 0);
        for (int b = 1; b < n && b <= last; ++b)
            e[b] = float(m * 0.0 / double(c[b]) * 100);
        if (n > last) return true;
        squaredDeviationEstimates(c, n, n, last, e);
        const double per_square = 1 / double(n);
        for (int b = n; b <= last; ++b)
            e[b] = distanceEstimate(e[b], per_square, 1, m, 100 / double(c[b]));
        return true;
    }
    d.returns = logReturns(close, last);
    for (int b = 1; b < n && b <= last; ++b)
        e[b] = float(m * double(historicVolatility(n, close, int16_t(b))));
    if (n > last) return true;
    squaredDeviationEstimates(d.returns.data(), n, n, last, e);
    const double per_square = 1 / double(n - 1);
    for (int b = n; b <= last; ++b)
        e[b] = distanceEstimate(e[b], per_square, 100, m, 1);
    if (type == "ATR") {
        d.atr = atrSeries(history, n);
        for (int b = 1; b <= last; ++b)
            if (!closeOnly(history, b))
                e[b] = float(divide(m * double(d.atr[b]), double(c[b])) * 100);
    }
    return true;
}

namespace {

// The distance of bar b as the plain form forms it.
float exactDistance(DistanceEstimates& d, int b) {
    if (cheapDistance(d, b)) return float(d.estimate[size_t(b)]);
    if (d.known.empty()) {
        d.value.assign(d.estimate.size(), 0.0f);
        d.known.assign(d.estimate.size(), 0);
    }
    if (d.known[size_t(b)]) return d.value[size_t(b)];
    const Series& close = d.history->bar_close;
    float value;
    if (d.sd) {
        int16_t period = d.n;
        value = float(divide(d.multiplier * double(population_stdev(period, close, int16_t(b))),
                             double(close[b])) *
                      100);
    } else {
        value = float(d.multiplier * double(volatilityFrom(d.returns, d.n, b)));
    }
    d.value[size_t(b)] = value;
    d.known[size_t(b)] = 1;
    return value;
}

// The smoothed stop at v from the exact distances, as smoothedStops forms it.
float exactStop(DistanceEstimates& d, int smp, int v) {
    float sum = 0;
    for (int b = v - smp + 1; b <= v; ++b)
        sum = float(double(sum) + double(exactDistance(d, b)));
    return float(double(sum) / double(smp));
}

// The walk's state between two visited bars.
struct WalkState {
    int side = 1;
    int previous_side = 0;
    float reference = 0;
    float extreme_bar = 0;
    float previous_extreme_bar = 0;
    float anchor = 0;
    int16_t count = 0;
};

// One visited bar's stop tests and switch, each test's outcome from decide(quotient, twice)
// (twice: with k2): 1, 0, or -1 when it is left open; false, with the state unchanged, when
// a test needed is left open.
template <class Decide>
bool stepWalk(WalkState& state, int16_t delay, Decide decide) {
    // LONG: at the stop when s is not above the reference divided by k; SHRT: when the
    // reference times k is at or below s.
    const bool long_side = state.side == 1;
    auto beyond = [&](bool twice) {
        const int outcome = decide(long_side, twice);
        return outcome < 0 ? -1 : int(long_side ? outcome == 0 : outcome == 1);
    };
    int16_t count = state.count;
    bool switched = false;
    const int at_stop = beyond(false);
    if (at_stop < 0) return false;
    if (at_stop == 0) {
        count = 0;
    } else {
        count = checked16(count + 1);
        if (count - 1 >= delay) {
            switched = true;
        } else {
            const int at_twice = beyond(true);
            if (at_twice < 0) return false;
            switched = at_twice == 1;
        }
    }
    state.count = switched ? int16_t(0) : count;
    if (switched) state.side = 1 - state.side;
    return true;
}

}  // namespace

TrailingStopResult computeTrailingStop(ConsoleOut& out, const PriceHistory& history,
                                       IndicatorSettings& settings, StopTrail* trail) {
    const int16_t last_bar = history.last_bar;
    if (settings.ts_vol_smoothing < 1) settings.ts_vol_smoothing = 1;
    const int16_t smp = settings.ts_vol_smoothing;
    if (double(smp) + double(settings.ts_period) > double(last_bar)) return {};

    const int16_t n = toInt16(settings.ts_period);
    const int16_t delay = settings.ts_switch_delay;
    const Series& close = history.bar_close;
    const Series& smoothed = history.ts_close;
    // The start state: LONG after a SHRT that never was, so that the first bar visited acts
    // as a switch to LONG unless it switches to SHRT itself.
    WalkState state;
    const double start_bar = intFloor(settings.ts_period) + 1;
    state.reference = valueAt(smoothed, start_bar);
    state.anchor = float(start_bar);
    float stop = 0;

    // The fast form of the volatility types decides most bars' tests from bounds on the stop;
    // a bar whose bounds leave a test open, the last bar and the bars of a chart take the stop
    // itself. The others know every stop exactly.
    const int first_visit = std::max(n + smp + 3, 1);
    DistanceEstimates bounded;
    const bool bounds = kernelForm() == KernelForm::fast && first_visit <= last_bar &&
                        estimateStopDistances(history, settings, bounded);
    Series stops;
    // The bounds on the stop of every visited bar and the limits on the reference that decide
    // its first test, formed before the walk in one pass (the limits tell nothing where the
    // bounds hold no values). A thread keeps its buffers from one symbol to the next.
    thread_local std::vector<Bounds> ranges;
    thread_local std::vector<ReferenceLimits> limits;
    if (bounds) {
        RoundedMeanWalk stop_walk;
        startRoundedMeans(stop_walk, bounded.estimate.data(), bounded.tolerance, smp);
        if (ranges.size() <= size_t(last_bar)) {
            ranges.resize(size_t(last_bar) + 1);
            limits.resize(size_t(last_bar) + 1);
        }
        const float* smoothed_items = smoothed.items.data();
        for (int v = first_visit; v <= last_bar; ++v) {
            const Bounds range = nextRoundedMean(stop_walk, v);
            ranges[size_t(v)] = range;
            limits[size_t(v)] =
                referenceLimits(double(smoothed_items[v]), range.lo, range.hi, 0.01);
        }
    } else {
        stops = smoothedStops(stopDistances(history, settings), smp, first_visit, last_bar);
    }
    for (int v = first_visit; v <= last_bar; ++v) {
        const float s = smoothed[v];
        const double reference = state.reference;
        // Each test compares with the product or quotient as formed in double.
        auto with_stop = [&](float low, float high) {
            return [&, low, high](bool quotient, bool twice) {
                return outcomeOver(quotient, double(s), reference, low, high, twice ? k2Of : k1Of);
            };
        };
        float low = 0, high = 0;
        bool stepped = false;
        if (bounds) {
            const Bounds& range = ranges[size_t(v)];
            const bool exact_needed = v == last_bar || (trail != nullptr && v >= trail->first_bar);
            if (!exact_needed) {
                stepped = stepWalk(state, delay, [&](bool quotient, bool twice) {
                    if (!twice)
                        return outcomeFromLimits(quotient, double(s), reference, limits[size_t(v)]);
                    if (!holdsValues(range)) return -1;
                    return quickOutcome(quotient, double(s), reference, range.lo, range.hi, 0.02);
                });
            }
            if (!stepped) {
                const bool holds = holdsValues(range);
                if (holds) {
                    low = floatAtOrBelow(range.lo);
                    high = floatAtOrAbove(range.hi);
                }
                if (!holds ||
                    (low != high && (v == last_bar || (exact_needed && k1Of(low) != k1Of(high)))))
                    low = high = exactStop(bounded, smp, v);
            }
        } else {
            low = high = stops[v];
        }
        if (!stepped && !stepWalk(state, delay, with_stop(low, high))) {
            low = high = exactStop(bounded, smp, v);
            stepWalk(state, delay, with_stop(low, high));
        }
        stop = high;
        if (state.side != state.previous_side) {
            state.previous_extreme_bar = state.extreme_bar;
            state.reference = s;
            state.extreme_bar = float(v);
            state.anchor = float(v);
        }
        state.previous_side = state.side;
        if ((state.side == 1 && s > state.reference) || (state.side == 0 && s < state.reference)) {
            state.reference = s;
            state.extreme_bar = float(v);
        }
        if (trail != nullptr && v >= trail->first_bar) {
            // A stop of -100 % has no level below the reference: the chart shows none there
            // (the walk itself fails on it only where a test needs it).
            const float k1 = k1Of(high);
            float level = float(double(state.reference) * double(k1));
            if (state.side == 1)
                level = k1 == 0 ? 0.0f : float(1 / double(k1) * double(state.reference));
            trail->bar.push_back(int16_t(v));
            trail->level.push_back(level);
            trail->long_side.push_back(int8_t(state.side == 1));
        }
    }
    const int side = state.side;
    const float reference = state.reference;
    const float anchor = state.anchor;
    const float previous_extreme_bar = state.previous_extreme_bar;

    TrailingStopResult result;
    result.computed = true;
    result.side = side == 1 ? "LONG" : "SHRT";
    result.anchor = anchor;
    result.reference = reference;
    const int16_t bars = toInt16(double(last_bar) - double(anchor));
    result.bars = side == 1 ? bars : checked16(-bars);
    const float last_close = close[last_bar];
    const float total = percentFrom(last_close, valueAt(close, anchor));
    result.total = side == 1 ? total : negated(total);
    result.stop = stop;
    const float divisor = reference == 0 ? 0.000001f : reference;
    result.delta =
        float(std::fabs((double(smoothed[last_bar]) - double(reference)) / double(divisor) * 100));
    result.turn_bars = toInt16(double(last_bar) - double(previous_extreme_bar));
    int16_t window = result.turn_bars;
    const float extreme =
        side == 1 ? highestValue(window, close, last_bar) : lowestValue(window, close, last_bar);
    result.run_pct = percentFrom(last_close, extreme);

    if (settings.quiet == 0) writeTrailingStopLine(out, settings, history, result);
    return result;
}

void writeTrailingStopLine(ConsoleOut& out, const IndicatorSettings& settings,
                           const PriceHistory& history, const TrailingStopResult& result) {
    using platform::Colour;
    writeText(out, "  T-STOP(");
    writeText(out, settings.ts_type);
    writeText(out, ",");
    if (settings.ts_type == "FIX") {
        writeFittedSigned(out, settings.ts_period, 1, 0);
        writeText(out, ",");
        writeFittedSigned(out, 1.0f, 0, 0);
    } else {
        writeFittedSigned(out, settings.ts_period, 0, 0);
        writeText(out, ",");
        writeFittedSigned(out, settings.ts_multiplier, 1, 0);
    }
    writeText(out, ") ");
    bool long_side = result.side == "LONG";
    setColour(out, long_side ? Colour::rise : Colour::fall);
    writeText(out, long_side ? "LONG" : "SHRT");
    setColour(out, Colour::normal);

    writeText(out, ", ");
    writeFittedSigned(out, float(double(history.last_bar) - double(result.anchor)), 0, 0);
    writeText(out, " BAR, TOTAL ");
    writeFittedSigned(out, result.total, 1, 0);
    writeText(out, "%");
    writeText(out, ", STOP ");
    writeFittedSigned(out, result.stop, 1, 0);
    writeText(out, "%");
    writeText(out, ", DELTA ");
    writeFittedSigned(out, result.delta, 1, 0);
    writeText(out, "%");
    writeText(out, ", (");
    float used = result.stop == 0 ? 0.0f : float(double(result.delta) / double(result.stop) * 100);
    writeFittedSigned(out, used, 0, 0);
    writeText(out, "%)");
    lineEnd(out);
    setColour(out, Colour::normal);
    pace(out);
}

void storeTrailingStop(RunTables& tables, int16_t sym, const TrailingStopResult& result) {
    if (!result.computed) return;
    SymbolResults& symbol = tables.symbols[sym];
    symbol.ts_side = result.side;
    symbol.ts_bars = result.bars;
    symbol.ts_turn_bars = result.turn_bars;
    symbol.ts_total = result.total;
    symbol.ts_stop = result.stop;
    symbol.ts_delta = result.delta;
    symbol.ts_run_pct = result.run_pct;
}
