// The money flow index of a column: the flows of the bars whose price rose against the
// flows of the bars whose price fell, over the last P bars, 100 - 100 / (1 + rising /
// falling), with the distance from its signal line.
//
// The flow of a bar is chosen by the money-flow kind: 1 volume x typical price, 2 the
// typical price alone, 4 |volume x the relative change of the close| (direction by the
// close), any other kind the volume alone (direction by the typical price, (H + L + C) / 3).
#pragma once

#include <cstdint>

#include "rankora/indicators/signal_line.h"
#include "rankora/tables/run_tables.h"

// The index at `bar` from the flows of bars bar - p + 1 to `bar`. Each of those bars gets
// the index of the flows from the first of them up to itself; the signal line is the simple
// average of the last q of those values (bars before the window count as 0). The falling
// sum, while it is exactly 0, counts as 0.000001; a rising sum that exactly cancels it gives
// an index of 0. A period p below 1 is raised to 1 first. Fewer than p + 1 bars: everything
// 0 and q left as it is; otherwise q is lowered to 1 when there are fewer than p + q bars,
// and q below 1 is raised to 1. The changed periods are handed back.
SignalLine typical_price_flow_kernel(int16_t& p, int16_t& q, int16_t kind,
                                     const PriceHistory& history, int16_t bar);

// As typical_price_flow_kernel with the flow |volume x change| of the close, the change
// relative to the previous close (0 after a close of 0); a change of 0 counts as rising.
SignalLine close_change_flow_kernel(int16_t& p, int16_t& q, const PriceHistory& history,
                                    int16_t bar);

struct MoneyFlowResult {
    float mfi = 0;       // the index at the last bar
    float mfi_diff = 0;  // index minus signal line
};

// The index of one column over its period PERIOD_BARS x DAYS_PER_BAR at the symbol's last
// bar, with the column's signal period; 0 and 0 for a period of 1 or a period longer than
// the history. A kernel's change to the signal period is written back into the column and
// holds for the rest of the run.
MoneyFlowResult computeMoneyFlow(const PriceHistory& history, const IndicatorSettings& settings,
                                 ColumnSpec& column);

void storeMoneyFlow(RunTables& tables, int16_t sym, int16_t col, const MoneyFlowResult& result);
