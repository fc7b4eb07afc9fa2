#include "rankora/indicators/kernel_runs.h"

#include <cmath>

#include "common/arith.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"

Series standardDeviations(int16_t n, const Series& series, int16_t last) {
    Series result;
    result.size(last);
    if (kernelForm() == KernelForm::plain || last > series.upper()) {
        for (int b = 1; b <= last; ++b) {
            int16_t period = n;
            result[b] = population_stdev(period, series, int16_t(b));
        }
        return result;
    }
    if (n < 1) n = 1;  // population_stdev raises it only where n <= b, to the same effect
    const double count = n;
    const float* x = series.items.data();
    // Four windows at a time, each summed in its own order: the sums do not wait for one
    // another.
    int b = n;
    for (; b + 3 <= last; b += 4) {
        const int first = b - n + 1;
        float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int i = first; i <= b; ++i) {
            s0 = float(double(s0) + double(x[i]));
            s1 = float(double(s1) + double(x[i + 1]));
            s2 = float(double(s2) + double(x[i + 2]));
            s3 = float(double(s3) + double(x[i + 3]));
        }
        const double m0 = float(double(s0) / count), m1 = float(double(s1) / count),
                     m2 = float(double(s2) / count), m3 = float(double(s3) / count);
        float q0 = 0, q1 = 0, q2 = 0, q3 = 0;
        for (int i = first; i <= b; ++i) {
            double d0 = double(x[i]) - m0, d1 = double(x[i + 1]) - m1;
            double d2 = double(x[i + 2]) - m2, d3 = double(x[i + 3]) - m3;
            q0 = float(double(q0) + d0 * d0);
            q1 = float(double(q1) + d1 * d1);
            q2 = float(double(q2) + d2 * d2);
            q3 = float(double(q3) + d3 * d3);
        }
        result[b] = float(std::sqrt(double(q0) / count));
        result[b + 1] = float(std::sqrt(double(q1) / count));
        result[b + 2] = float(std::sqrt(double(q2) / count));
        result[b + 3] = float(std::sqrt(double(q3) / count));
    }
    for (; b <= last; ++b) {
        int16_t period = n;
        result[b] = population_stdev(period, series, int16_t(b));
    }
    return result;
}

float walkedAtr(AtrWalk& walk, int16_t& n, const PriceHistory& history, int16_t bar) {
    float value;
    // The value at a bar from n on is the recursion state there: the first n bars were all
    // loaded when it was formed.
    if (kernelForm() == KernelForm::fast && walk.bar == bar - 1 && walk.n == n && walk.bar >= n &&
        n >= 1 && n <= history.bar_capacity) {
        double older_weight = double(n - 1);  // n >= 1: no 16-bit overflow
        value = float((older_weight * double(walk.value) + double(true_range(history, bar))) /
                      double(n));
    } else {
        value = wilder_atr(n, history, bar);
    }
    walk.bar = bar;
    walk.n = n;
    walk.value = value;
    return value;
}
