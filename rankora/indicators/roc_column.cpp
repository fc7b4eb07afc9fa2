#include "rankora/indicators/roc_column.h"

#include "common/arith.h"
#include "rankora/indicators/averaging_kernels.h"

SignalLine roc_kernel(int16_t& n, int16_t& s, const Series& close, int16_t bar) {
    // A period below 1 is raised before the history is measured against it, so that the
    // window never reaches before bar 0.
    if (n < 1) n = 1;
    if (bar < n + 1) return {};
    if (bar < n + s) s = 1;
    if (s < 1) s = 1;  // the window of the signal line holds at least the change at bar

    Series work_series;
    work_series.size(close.upper());
    for (int b = bar - s + 1; b <= bar; ++b) {
        double base = close[b - n];
        work_series[b] = base != 0 ? float((double(close[b]) - base) / base * 100) : 0.0f;
    }

    SignalLine line;
    line.value = work_series[bar];
    line.signal = sma(s, work_series, bar);
    line.difference = sma_deviation(s, work_series, bar);
    return line;
}

RocResult computeRocColumn(const PriceHistory& history, const IndicatorSettings& settings,
                           ColumnSpec& column) {
    int16_t period = checked16(column.period_bars * column.days_per_bar);
    if (period > history.last_bar) return {};
    SignalLine line = roc_kernel(period, column.signal_period, history.bar_close, history.last_bar);
    RocResult result;
    result.roc = settings.use_signal_line[3] != 0 ? line.signal : line.value;
    result.roc_diff = line.difference;
    return result;
}

void storeRocColumn(RunTables& tables, int16_t sym, int16_t col, const RocResult& result) {
    CellResults& cell = tables.cells.at(sym, col);
    cell.roc = result.roc;
    cell.roc_diff = result.roc_diff;
}
