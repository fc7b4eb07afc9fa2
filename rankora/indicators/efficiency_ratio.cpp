#include "rankora/indicators/efficiency_ratio.h"

#include <cmath>

#include "common/arith.h"
#include "rankora/indicators/averaging_kernels.h"

namespace {

// The ratio over the n bars ending at b, in percent; 0 when the close never changed.
float ratioAt(int16_t n, const Series& close, int b) {
    float path = 0;
    for (int c = b - n + 1; c <= b; ++c)
        path = float(double(path) + std::fabs(double(close[c]) - double(close[c - 1])));
    float net = float(double(close[b]) - double(close[b - n]));
    return path != 0 ? float(double(net) / double(path) * 100) : 0.0f;
}

}  // namespace

SignalLine efficiency_ratio(int16_t& n, int16_t& s, const Series& close, int16_t bar) {
    // A period below 1 is raised before the history is measured against it, so that the
    // window never reaches before bar 0.
    if (n < 1) n = 1;
    if (bar < n + 1) return {};
    if (bar < n + s) s = 1;
    if (s < 1) s = 1;  // the window of the signal line holds at least the ratio at bar

    Series work_series;
    work_series.size(close.upper());
    for (int b = bar - s + 1; b <= bar; ++b)
        work_series[b] = ratioAt(n, close, b);

    SignalLine line;
    line.value = work_series[bar];
    line.signal = sma(s, work_series, bar);
    line.difference = sma_deviation(s, work_series, bar);
    return line;
}

EfficiencyResult computeEfficiencyRatio(const PriceHistory& history,
                                        const IndicatorSettings& settings, ColumnSpec& column) {
    int16_t period = checked16(column.period_bars * column.days_per_bar);
    if (period == 1 || period > history.last_bar) return {};
    SignalLine line =
        efficiency_ratio(period, column.signal_period, history.bar_close, history.last_bar);
    EfficiencyResult result;
    result.eff = settings.use_signal_line[2] != 0 ? line.signal : line.value;
    result.eff_diff = line.difference;
    return result;
}

void storeEfficiencyRatio(RunTables& tables, int16_t sym, int16_t col,
                          const EfficiencyResult& result) {
    CellResults& cell = tables.cells.at(sym, col);
    cell.eff = result.eff;
    cell.eff_diff = result.eff_diff;
}
