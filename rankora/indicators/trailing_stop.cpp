#include "rankora/indicators/trailing_stop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/arith.h"
#include "rankora/console/console_helpers.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"
#include "rankora/indicators/kernel_runs.h"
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

// The volatility of the n returns ending at each of Count bars from b on, each window's sums
// formed in the plain order; the windows are summed side by side, so that one sum's additions
// do not wait for each other.
constexpr int kSideBySide = 8;

template <int Count>
void volatilitiesFrom(const std::vector<float>& returns, int n, int b, float* into) {
    float sums[Count] = {}, squares[Count] = {};
    float means[Count];
    const float* first = returns.data() + (b - n + 1);
    for (int i = 0; i < n; ++i)
        for (int w = 0; w < Count; ++w)
            sums[w] = float(double(sums[w]) + double(first[i + w]));
    for (int w = 0; w < Count; ++w)
        means[w] = float(double(sums[w]) / double(n));
    for (int i = 0; i < n; ++i) {
        for (int w = 0; w < Count; ++w) {
            double deviation = double(first[i + w]) - double(means[w]);
            squares[w] = float(double(squares[w]) + deviation * deviation);
        }
    }
    for (int w = 0; w < Count; ++w)
        into[w] = float(100 * std::sqrt(double(squares[w]) / double(n - 1)));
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
    // The fast form forms every log return once, the volatility of a window from them and, for
    // HV, several windows side by side. A rounded sum of a window is formed anew for every bar:
    // no running sum gives its bits.
    const bool fast = kernelForm() == KernelForm::fast;
    std::vector<float> returns;
    if (fast && n >= 2 && (type == "HV" || type == "ATR"))
        returns = logReturns(close, history.last_bar);
    auto volatility = [&](int b) {
        if (returns.empty() || b - n < 0) return historicVolatility(n, close, int16_t(b));
        float value = 0;
        volatilitiesFrom<1>(returns, n, b, &value);
        return value;
    };
    if (type == "HV" && !returns.empty()) {
        for (int b = 1; b <= history.last_bar; ++b) {
            if (b - n < 0) {
                distance[b] = float(multiplier * double(historicVolatility(n, close, int16_t(b))));
                continue;
            }
            float values[kSideBySide];
            int count = history.last_bar - b + 1 >= kSideBySide ? kSideBySide : 1;
            if (count == kSideBySide)
                volatilitiesFrom<kSideBySide>(returns, n, b, values);
            else
                volatilitiesFrom<1>(returns, n, b, values);
            for (int w = 0; w < count; ++w)
                distance[b + w] = float(multiplier * double(values[w]));
            b += count - 1;
        }
        return distance;
    }
    // Eight bars of closing prices only in a row (the whole history of such a symbol) take
    // their volatilities side by side too.
    auto closeOnlyRun = [&](int b) {
        if (returns.empty() || b - n < 0 || b + kSideBySide - 1 > history.last_bar) return false;
        for (int w = 0; w < kSideBySide; ++w)
            if (!closeOnly(history, b + w)) return false;
        return true;
    };
    for (int b = 1; b <= history.last_bar; ++b) {
        const int16_t bar = int16_t(b);
        if (type == "ATR" && closeOnlyRun(b)) {
            float values[kSideBySide];
            volatilitiesFrom<kSideBySide>(returns, n, b, values);
            for (int w = 0; w < kSideBySide; ++w)
                distance[b + w] = float(multiplier * double(values[w]));
            b += kSideBySide - 1;
        } else if (type == "ATR") {
            if (closeOnly(history, b))
                distance[b] = float(multiplier * double(volatility(b)));
            else
                distance[b] = float(divide(multiplier * double(atr[b]), double(close[b])) * 100);
        } else if (type == "SD") {
            distance[b] = float(divide(multiplier * double(deviations[b]), double(close[b])) * 100);
        } else if (type == "HV") {
            distance[b] = float(multiplier * double(historicVolatility(n, close, bar)));
        } else {
            distance[b] = settings.ts_period;
        }
    }
    return distance;
}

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
    const Series distance = stopDistances(history, settings);

    // The start state: LONG after a SHRT that never was, so that the first bar visited acts
    // as a switch to LONG unless it switches to SHRT itself.
    int side = 1;
    int previous_side = 0;
    const double start_bar = intFloor(settings.ts_period) + 1;
    float reference = valueAt(smoothed, start_bar);
    float extreme_bar = 0;
    float previous_extreme_bar = 0;
    float anchor = float(start_bar);
    int16_t count = 0;
    float stop = 0;

    const int first_visit = std::max(n + smp + 3, 1);
    const Series stops = smoothedStops(distance, smp, first_visit, last_bar);
    for (int v = first_visit; v <= last_bar; ++v) {
        stop = stops[v];
        const float k1 = float(double(stop) / 100 + 1);
        const float k2 = float(double(stop) * 2 / 100 + 1);
        const float s = smoothed[v];

        // Each test compares with the product or quotient as formed in double.
        bool switched = false;
        if (side == 1) {
            if (double(s) > divide(1, double(k1)) * double(reference)) {
                count = 0;
            } else {
                count = checked16(count + 1);
                if (count - 1 >= delay || !(double(s) > divide(1, double(k2)) * double(reference)))
                    switched = true;
            }
        } else {
            if (double(reference) * double(k1) <= double(s)) {
                count = checked16(count + 1);
                if (count - 1 >= delay || double(reference) * double(k2) <= double(s))
                    switched = true;
            } else {
                count = 0;
            }
        }
        if (switched) {
            side = 1 - side;
            count = 0;
        }
        if (side != previous_side) {
            previous_extreme_bar = extreme_bar;
            reference = s;
            extreme_bar = float(v);
            anchor = float(v);
        }
        previous_side = side;
        if ((side == 1 && s > reference) || (side == 0 && s < reference)) {
            reference = s;
            extreme_bar = float(v);
        }
        if (trail != nullptr && v >= trail->first_bar) {
            // A stop of -100 % has no level below the reference: the chart shows none there
            // (the walk itself fails on it only where a test needs it).
            float level = float(double(reference) * double(k1));
            if (side == 1) level = k1 == 0 ? 0.0f : float(1 / double(k1) * double(reference));
            trail->bar.push_back(int16_t(v));
            trail->level.push_back(level);
            trail->long_side.push_back(int8_t(side == 1));
        }
    }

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
