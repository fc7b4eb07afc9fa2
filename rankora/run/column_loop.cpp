#include "rankora/run/column_loop.h"

#include "rankora/indicators/weighted_trend.h"

void runColumnLoop(ConsoleOut& out, PriceHistory& history, IndicatorSettings& settings,
                   RunTables& tables, RunState& state) {
    for (state.col = 1; state.col <= settings.column_count; ++state.col) {
        ColumnSpec& column = settings.columns[state.col];
        if (column.period_bars == 0) break;
        TrendResult trend = computeWeightedTrend(out, history, settings, column);
        storeWeightedTrend(tables, column, state.sym, state.col, trend);
    }
}
