#include "rankora/indicators/stochastic_column.h"

#include <vector>

#include "common/arith.h"
#include "rankora/indicators/kernel_form.h"

float rawStochastic(const PriceHistory& history, int16_t n, int16_t e) {
    float highest = 0;
    float lowest = 1000000;
    for (int i = e - n + 1; i <= e; ++i) {
        if (history.bar_high[i] > highest) highest = history.bar_high[i];
        if (history.bar_low[i] < lowest) lowest = history.bar_low[i];
    }
    float range = float(double(highest) - double(lowest));
    if (range == 0) range = 0.000001f;
    return float((double(history.bar_close[e]) - double(lowest)) * 100 / double(range));
}

namespace {

// %K and %D from the sums of q raw values of the r windows (totals[back], 0 the newest).
StochasticLines linesOf(const std::vector<float>& totals, int16_t q, int16_t r) {
    float sum = 0;
    float k_now = 0;
    for (int back = r - 1; back >= 0; --back) {
        float k = float(double(totals[size_t(back)]) / double(q));
        sum = float(double(sum) + double(k));
        if (back == 0) k_now = k;
    }
    StochasticLines lines;
    lines.k = k_now;
    lines.d = float(double(sum) / double(r));
    lines.difference = float(double(lines.k) - double(lines.d));
    return lines;
}

// The highest high and the lowest low of the n bars ending at each bar from `first` to `last`
// (no window starts before bar 0), by the falling highs and rising lows still in the window. A
// maximum and a minimum do not depend on the order they are searched in; only 0 and -0 differ in
// bits among equal prices, and they give the same differences with a close that is never 0.
struct WindowExtremes {
    std::vector<float> highest, lowest;
};

WindowExtremes windowExtremes(const PriceHistory& history, int n, int first, int last) {
    WindowExtremes x;
    x.highest.resize(size_t(last - first + 1));
    x.lowest.resize(size_t(last - first + 1));
    const float* high = history.bar_high.items.data();
    const float* low = history.bar_low.items.data();
    // Bars, their prices falling (rising) from the front at highs[h] (lows[l]): a bar is
    // entered once and leaves once.
    std::vector<int> highs(size_t(last - first + n)), lows(highs.size());
    size_t h = 0, h_end = 0, l = 0, l_end = 0;
    for (int i = first - n + 1; i <= last; ++i) {
        while (h_end > h && high[highs[h_end - 1]] <= high[i])
            --h_end;
        highs[h_end++] = i;
        while (l_end > l && low[lows[l_end - 1]] >= low[i])
            --l_end;
        lows[l_end++] = i;
        if (i < first) continue;
        while (highs[h] <= i - n)
            ++h;
        while (lows[l] <= i - n)
            ++l;
        float top = high[highs[h]], bottom = low[lows[l]];
        x.highest[size_t(i - first)] = top > 0 ? top : 0.0f;
        x.lowest[size_t(i - first)] = bottom < 1000000 ? bottom : 1000000.0f;
    }
    return x;
}

// The fast form: every raw value once, from the window extremes, and the r sums of q raw values
// side by side, each adding its terms in the order of the plain form.
StochasticLines fastStochastic(int16_t n, int16_t q, int16_t r, const PriceHistory& history,
                               int16_t bar) {
    const int first = bar - (q - 1) - (r - 1);
    WindowExtremes x = windowExtremes(history, n, first, bar);
    std::vector<float> raw(x.highest.size());
    for (size_t k = 0; k < raw.size(); ++k) {
        float range = float(double(x.highest[k]) - double(x.lowest[k]));
        if (range == 0) range = 0.000001f;
        raw[k] = float((double(history.bar_close[first + int(k)]) - double(x.lowest[k])) * 100 /
                       double(range));
    }
    // totals[back] sums the raw values of the bars bar - back - q + 1 to bar - back.
    std::vector<float> totals(size_t(r), 0.0f);
    for (int m = q - 1; m >= 0; --m) {
        const float* terms = raw.data() + (bar - m - first);
        for (int back = 0; back < r; ++back)
            totals[size_t(back)] = float(double(totals[size_t(back)]) + double(*(terms - back)));
    }
    return linesOf(totals, q, r);
}

}  // namespace

StochasticLines stochastic_kernel(int16_t& n, int16_t& q, int16_t& r, const PriceHistory& history,
                                  int16_t bar) {
    if (n < 1) n = 1;
    if (q < 1) q = 1;
    if (r < 1) r = 1;
    if (checked16(checked16(checked16(bar - q) - r) + 3) < n) return {};

    // The fast form reads the highs and lows raw: every bar it reads lies within them.
    if (kernelForm() == KernelForm::fast && bar <= history.bar_high.upper() &&
        bar <= history.bar_low.upper())
        return fastStochastic(n, q, r, history, bar);
    std::vector<float> totals(size_t(r), 0.0f);
    for (int back = r - 1; back >= 0; --back) {
        float total = 0;
        for (int m = q - 1; m >= 0; --m) {
            float raw = rawStochastic(history, n, int16_t(bar - m - back));
            total = float(double(total) + double(raw));
        }
        totals[size_t(back)] = total;
    }
    return linesOf(totals, q, r);
}

StochasticColumnResult computeStochasticColumn(const PriceHistory& history, ColumnSpec& column) {
    const int16_t bar = history.last_bar;
    int16_t n = checked16(column.period_bars * column.days_per_bar);
    if (n > bar || n == 1) return {};
    StochasticLines lines =
        stochastic_kernel(n, column.stoc_period_2, column.stoc_period_3, history, bar);
    return {lines.k, lines.difference};
}

void storeStochasticColumn(RunTables& tables, int16_t sym, int16_t col,
                           const StochasticColumnResult& result) {
    CellResults& cell = tables.cells.at(sym, col);
    cell.stoc = result.stoc;
    cell.stoc_diff = result.stoc_diff;
}
