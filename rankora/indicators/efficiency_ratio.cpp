#include "rankora/indicators/efficiency_ratio.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/arith.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"

namespace {

// The ratio over the n bars ending at b, in percent; 0 when the close never changed.
float ratioAt(int16_t n, const Series& close, int b) {
    float path = 0;
    for (int c = b - n + 1; c <= b; ++c)
        path = float(double(path) + std::fabs(double(close[c]) - double(close[c - 1])));
    float net = float(double(close[b]) - double(close[b - n]));
    return path != 0 ? float(double(net) / double(path) * 100) : 0.0f;
}

// The ratios at bars first to last (at most kLanes of them) into `into`, their path sums
// carried side by side: the sum of each bar adds the same changes in the same order as
// ratioAt, so every bit is the same. Every close read lies between first - n and last.
constexpr int kLanes = 8;

void ratiosSideBySide(int16_t n, const Series& close, int first, int last, Series& into,
                      std::vector<double>& change) {
    const float* c = close.items.data();
    const int lanes = last - first + 1;
    const int base = first - n + 1;  // the bar of the first change of the path of `first`
    // The absolute changes of bars base to last, each once; the sums of lanes beyond `last`
    // add the zeros after them and are not used.
    change.assign(size_t(n + kLanes - 1), 0.0);
    for (int t = 0; t < n + lanes - 1; ++t)
        change[size_t(t)] = std::fabs(double(c[base + t]) - double(c[base + t - 1]));
    const double* d = change.data();
    float path[kLanes] = {};
    for (int t = 0; t < n; ++t, ++d)
        for (int j = 0; j < kLanes; ++j)
            path[j] = float(double(path[j]) + d[j]);
    for (int j = 0; j < lanes; ++j) {
        const int b = first + j;
        float net = float(double(c[b]) - double(c[b - n]));
        into[b] = path[j] != 0 ? float(double(net) / double(path[j]) * 100) : 0.0f;
    }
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
    if (kernelForm() == KernelForm::fast && bar <= close.upper()) {
        // The fast form carries up to eight path sums at once.
        std::vector<double> change;
        for (int first = bar - s + 1; first <= bar; first += kLanes)
            ratiosSideBySide(n, close, first, std::min<int>(bar, first + kLanes - 1), work_series,
                             change);
    } else {
        for (int b = bar - s + 1; b <= bar; ++b)
            work_series[b] = ratioAt(n, close, b);
    }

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
