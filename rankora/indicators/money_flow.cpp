#include "rankora/indicators/money_flow.h"

#include <cmath>

#include "common/arith.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"

namespace {

// The rising and falling sums of one computation and the per-bar index they give.
struct FlowSums {
    float rising = 0;
    float falling = 0;

    // Adds one flow.
    void add(float flow, bool rises, bool falls) {
        if (rises) rising = float(double(rising) + double(flow));
        if (falls) falling = float(double(falling) + double(flow));
        if (falling == 0) falling = 0.000001f;
    }

    // The index of the sums so far.
    float index() const {
        double denominator = double(rising) / double(falling) + 1;
        if (denominator == 0) return 0;
        return float(100 - 100 / denominator);
    }
};

// The periods of both kernels; false when the history is too short for any index.
bool preparePeriods(int16_t& p, int16_t& q, int16_t bar) {
    if (p < 1) p = 1;
    if (bar < checked16(p + 1)) return false;
    if (bar < checked16(p + q)) q = 1;
    if (q < 1) q = 1;
    return true;
}

SignalLine signalOver(int16_t& q, const Series& work, int16_t bar) {
    SignalLine line;
    line.value = work[bar];
    line.signal = sma(q, work, bar);
    line.difference = sma_deviation(q, work, bar);
    return line;
}

// The per-bar indices of the flows of bars bar - p + 1 to bar, `flowAt(i, sums)` adding the
// flow of bar i, and their signal line. Only the last q indices are read: the fast form forms
// no others and keeps them in a series of their own (position v holds bar bar - q + v).
template <class FlowAt>
SignalLine flowIndices(int16_t p, int16_t& q, int16_t bar, FlowAt flowAt) {
    FlowSums sums;
    Series work;
    if (kernelForm() == KernelForm::fast) {
        work.size(q);
        for (int i = bar - p + 1; i <= bar; ++i) {
            flowAt(i, sums);
            if (i > bar - q) work[i - (bar - q)] = sums.index();
        }
        return signalOver(q, work, q);
    }
    work.size(bar);
    for (int i = bar - p + 1; i <= bar; ++i) {
        flowAt(i, sums);
        work[i] = sums.index();
    }
    return signalOver(q, work, bar);
}

float typicalPrice(const PriceHistory& history, int i) {
    return float(
        (double(history.bar_high[i]) + double(history.bar_low[i]) + double(history.bar_close[i])) /
        3);
}

}  // namespace

SignalLine typical_price_flow_kernel(int16_t& p, int16_t& q, int16_t kind,
                                     const PriceHistory& history, int16_t bar) {
    if (!preparePeriods(p, q, bar)) return {};
    return flowIndices(p, q, bar, [&](int i, FlowSums& sums) {
        float tp = typicalPrice(history, i);
        float tp_before = typicalPrice(history, i - 1);
        float flow = history.bar_volume[i];
        if (kind == 1) flow = float(double(history.bar_volume[i]) * double(tp));
        if (kind == 2) flow = tp;
        sums.add(flow, tp > tp_before, tp < tp_before);
    });
}

SignalLine close_change_flow_kernel(int16_t& p, int16_t& q, const PriceHistory& history,
                                    int16_t bar) {
    if (!preparePeriods(p, q, bar)) return {};
    return flowIndices(p, q, bar, [&](int i, FlowSums& sums) {
        double before = history.bar_close[i - 1];
        float change = before != 0 ? float((double(history.bar_close[i]) - before) / before) : 0.0f;
        float flow = float(std::fabs(double(history.bar_volume[i]) * double(change)));
        sums.add(flow, change >= 0, change < 0);
    });
}

MoneyFlowResult computeMoneyFlow(const PriceHistory& history, const IndicatorSettings& settings,
                                 ColumnSpec& column) {
    const int16_t bar = history.last_bar;
    int16_t p = checked16(column.period_bars * column.days_per_bar);
    if (p > bar || p == 1) return {};
    int16_t q = column.signal_period;
    SignalLine line = settings.mfi_kind == 4
                          ? close_change_flow_kernel(p, q, history, bar)
                          : typical_price_flow_kernel(p, q, settings.mfi_kind, history, bar);
    column.signal_period = q;
    return {line.value, line.difference};
}

void storeMoneyFlow(RunTables& tables, int16_t sym, int16_t col, const MoneyFlowResult& result) {
    CellResults& cell = tables.cells.at(sym, col);
    cell.mfi = result.mfi;
    cell.mfi_diff = result.mfi_diff;
}
