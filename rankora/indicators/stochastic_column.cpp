#include "rankora/indicators/stochastic_column.h"

#include "common/arith.h"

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

StochasticLines stochastic_kernel(int16_t& n, int16_t& q, int16_t& r, const PriceHistory& history,
                                  int16_t bar) {
    if (n < 1) n = 1;
    if (q < 1) q = 1;
    if (r < 1) r = 1;
    if (checked16(checked16(checked16(bar - q) - r) + 3) < n) return {};

    float sum = 0;
    float k_now = 0;
    for (int back = r - 1; back >= 0; --back) {
        float total = 0;
        for (int m = q - 1; m >= 0; --m) {
            float raw = rawStochastic(history, n, int16_t(bar - m - back));
            total = float(double(total) + double(raw));
        }
        float k = float(double(total) / double(q));
        sum = float(double(sum) + double(k));
        if (back == 0) k_now = k;
    }
    StochasticLines lines;
    lines.k = k_now;
    lines.d = float(double(sum) / double(r));
    lines.difference = float(double(lines.k) - double(lines.d));
    return lines;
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
