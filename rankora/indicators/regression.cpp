/*
 * Fits a least-squares line to the last n closes and reports how steep it is and where the last
 * close lies against it. regression_fit makes one pass for the sums and a second for the
 * residuals, which give both the channel and the deviation. computeRegression picks the period and
 * scales the fit to percent, and storeRegression copies the outcome into the cell.
 */
#include "rankora/indicators/regression.h"

#include <cmath>

#include "common/arith.h"
#include "rankora/indicators/averaging_kernels.h"

namespace {

// a / b, or 0 when b is 0.
double quotientOrZero(double a, double b) {
    return b == 0 ? 0.0 : a / b;
}

}  // namespace

RegressionFit regression_fit(int16_t n, const Series& close, int16_t bar) {
    Series work_series;
    work_series.size(close.upper());
    // A line needs two bars; n <= bar also keeps the window from reaching below bar 1.
    if (n > bar || n < 2) return {};

    const int first = bar - n + 1;
    const double count = n;
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int x = first; x <= bar; ++x) {
        double y = close[x];
        sx = sx + x;
        sxy = double(x) * y + sxy;
        sxx = sxx + double(x) * double(x);
        sy = sy + y;
    }
    // Distinct abscissas: the denominator is n^2 times the variance of 1..n, never 0.
    const double b = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    const double a = (sy - b * sx) / count;
    const double mean = sy / count;
    auto line = [&](int x) { return double(x) * b + a; };

    RegressionFit fit;
    float s = mean != 0 ? float(b / mean) : 0.0f;
    // The sign comes from b alone, the size from b relative to the mean close: 2 / 12 = 0.167 in
    // that example.
    fit.slope = b >= 0 ? std::fabs(s) : -std::fabs(s);

    // The channel is formed by the earlier bars of the window: the last bar keeps the
    // deviation of the bar before it and so never changes the extremes.
    float e = 0;
    float largest = 0, most_negative = 0;
    // Bar 0 is never in the window, so it marks that no residual of that sign was found.
    int largest_at = 0, most_negative_at = 0;
    for (int x = first; x <= bar; ++x) {
        double level = line(x);
        if (x != bar) e = float(double(close[x]) - level);
        if (e >= 0 && e > largest) {
            largest = e;
            largest_at = x;
        }
        if (e < 0 && e < most_negative) {
            most_negative = e;
            most_negative_at = x;
        }
        work_series[x] = float(quotientOrZero(std::fabs(double(close[x]) - level), level));
    }

    const double last_level = line(bar);
    float position = float(quotientOrZero(double(close[bar]) - last_level, last_level));
    float width = 0;
    if (position >= 0) {
        if (largest_at != 0) width = float(quotientOrZero(double(largest), close[largest_at]));
    } else {
        if (most_negative_at != 0)
            width =
                float(quotientOrZero(std::fabs(double(most_negative)), close[most_negative_at]));
    }
    // The width is positive, so the sign tells the side of the line: position 0.02 against width
    // 0.04 gives 0.5.
    fit.channel = width != 0 ? float(double(position) / double(width)) : 0.0f;

    int16_t period = n;
    float spread = float(2 * double(population_stdev(period, work_series, bar)));
    fit.deviation = spread != 0 ? float(double(position) / double(spread)) : 0.0f;

    const double first_level = line(first);
    fit.rise = float(quotientOrZero(last_level - first_level, first_level));
    return fit;
}

RegressionResult computeRegression(const PriceHistory& history, const IndicatorSettings& settings,
                                   const ColumnSpec& column) {
    int16_t period = checked16(column.period_bars * column.days_per_bar);
    // A column period of 1 (or below) has no line to fit.
    if (period <= 1) return {};
    RegressionFit fit = regression_fit(period, history.bar_close, history.last_bar);

    RegressionResult result;
    if (settings.roc_total == 1) {
        result.rgr = float(double(fit.rise) * 100);
    } else {
        double dpb = column.days_per_bar;
        // The two uses of dpb cancel but for rounding: slope 0.002 over 250 days gives 50 percent.
        // dpb is not 0 here, since the period would then be 0.
        result.rgr = float(dpb * double(fit.slope) * 100 * divide(double(settings.avg_days), dpb));
    }
    result.rgr_sd = fit.deviation;
    result.rgr_rf = fit.channel;
    return result;
}

void storeRegression(RunTables& tables, int16_t sym, int16_t col, const RegressionResult& result) {
    CellResults& cell = tables.cells.at(sym, col);
    cell.rgr = result.rgr;
    cell.rgr_sd = result.rgr_sd;
    cell.rgr_rf = result.rgr_rf;
}
