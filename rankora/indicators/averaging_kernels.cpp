// The averaging kernels. Every value is formed in double and rounded to single when it is
// stored; running sums are rounded after every addition. Only the ewma weights stay
// doubles. A kernel reads nothing but the window that ends at `bar` (ema_k: bars 1 to
// `bar`, wilder_atr: bars 1 to the larger of n and `bar`).
#include "rankora/indicators/averaging_kernels.h"

#include <cmath>

#include "common/arith.h"
#include "common/number_text.h"

namespace {

// sum + x, rounded to single as a running sum is.
float addRounded(float sum, double x) {
    return float(double(sum) + x);
}

// Raises a period below 1 to 1 in the caller's variable.
void raisePeriod(int16_t& n) {
    if (n < 1) n = 1;
}

}  // namespace

float sma(int16_t& n, const Series& series, int16_t bar) {
    if (n > bar) return 0;  // tested before the period is raised
    raisePeriod(n);
    float sum = 0;
    for (int i = bar - n + 1; i <= bar; ++i)
        sum = addRounded(sum, double(series[i]));
    return float(double(sum) / double(n));
}

float ewma(int16_t& n, float m, const Series& series, int16_t bar) {
    raisePeriod(n);
    if (n > bar) return 0;
    float a = float(2.0 / double(checked16(n + 1)) * double(m));
    // A weight ratio of 1 / (1 - 1) does not exist: the step is shortened a little.
    if (a == 1.0f) a = float(double(a) * double(0.99f));
    float r = float(1.0 / (1.0 - double(a)));

    double weight_sum = 0;
    double w = 1;
    for (int k = 0; k < n; ++k) {
        weight_sum = weight_sum + w;
        w = double(r) * w;
    }
    // Alternating weights (a above 1) can cancel to a sum of 0.
    w = 1;
    float result = 0;
    for (int i = bar - n + 1; i <= bar; ++i) {
        float term = float(divide(w, weight_sum) * double(series[i]));
        result = addRounded(result, double(term));
        w = double(r) * w;
    }
    return result;
}

float ema_k(int16_t& n, float m, const Series& series, int16_t bar) {
    raisePeriod(n);
    if (n > bar) return 0;
    // Seeded by the multiplier-1 ewma of bars 1 to n, then recursed from bar n + 1 on.
    float v = ewma(n, 1.0f, series, n);
    float k = float(2.0 / double(checked16(n + 1)) * double(m));
    for (int i = n + 1; i <= bar; ++i)
        v = float((double(series[i]) - double(v)) * double(k) + double(v));
    return v;
}

float swma(int16_t& n, const Series& series, int16_t bar) {
    raisePeriod(n);
    if (n > bar) return 0;
    if (n == 1) return series[bar];

    // The newest quarter of the window, rounded half up.
    int16_t c = toInt16(std::floor(double(n) / 4.0 + 0.5));
    if (c == 0) c = 1;
    float w1 = float(double(0.4f) / double(c));
    float w2 = float(double(0.6f) / double(checked16(n - c)));

    float recent = 0;
    for (int i = bar - c + 1; i <= bar; ++i)
        recent = addRounded(recent, double(float(double(series[i]) * double(w1))));
    float older = 0;
    for (int i = bar - n + 1; i <= bar - c; ++i)
        older = addRounded(older, double(float(double(series[i]) * double(w2))));
    return float(double(recent) + double(older));
}

float sma_deviation(int16_t& n, const Series& series, int16_t bar) {
    if (n > bar) return 0;
    return float(double(series[bar]) - double(sma(n, series, bar)));
}

float population_stdev(int16_t& n, const Series& series, int16_t bar) {
    if (n > bar) return 0;
    raisePeriod(n);
    float mean = sma(n, series, bar);
    float sum = 0;
    for (int i = bar - n + 1; i <= bar; ++i) {
        double d = double(series[i]) - double(mean);
        sum = addRounded(sum, d * d);
    }
    return float(std::sqrt(double(sum) / double(n)));
}

float wilder_atr(int16_t& n, const PriceHistory& history, int16_t bar) {
    // Tested against the allocated bars, not against `bar`: the first n bars are averaged
    // even when some of them are not loaded yet (they hold 0).
    if (n > history.bar_capacity) return 0;
    raisePeriod(n);
    float sum = 0;
    for (int i = 1; i <= n; ++i)
        sum = addRounded(sum, double(true_range(history, int16_t(i))));
    float average = float(double(sum) / double(n));
    double older_weight = double(checked16(n - 1));
    for (int i = n + 1; i <= bar; ++i)
        average = float((older_weight * double(average) + double(true_range(history, int16_t(i)))) /
                        double(n));
    return average;
}

float moving_average(int16_t kind, int16_t& n, float m, const Series& series, int16_t bar) {
    switch (kind) {
        case 0:
            return ewma(n, m, series, bar);
        case 1:
            return ema_k(n, m, series, bar);
        case 2:
            return swma(n, series, bar);
        default:
            // No averaging exists for another kind: 0, the period left as it is and
            // nothing read.
            return 0;
    }
}

void averagingLabel(int16_t kind, float m, std::string& kind_text, std::string& multiplier_text) {
    auto number = [m] { return "M=" + trimmedNumberText(m); };
    switch (kind) {
        case 0:
            kind_text = "EWMA";
            if (m == 0.0f)
                multiplier_text = "SMA";
            else if (m == 0.45f || m == 0.5f)
                multiplier_text = "WILDER";
            else if (m == 0.78f || m == 1.0f)
                multiplier_text = "EMA";
            else if (m == 1.5f)
                multiplier_text = "S&P_DTI";
            else
                multiplier_text = number();
            break;
        case 1:
            kind_text = "EMA";
            if (m >= 0.5f && m <= 0.57f)
                multiplier_text = "WILDER";
            else if (m == 1.0f)
                multiplier_text = "EMA";
            else if (m == 1.55f || m == 1.5f)
                multiplier_text = "S&P_DTI";
            else
                multiplier_text = number();
            break;
        case 2:
            kind_text = "SWMA";
            multiplier_text = m == 0.0f ? std::string("IBD") : number();
            break;
        default:
            break;  // both texts keep what they held
    }
}
