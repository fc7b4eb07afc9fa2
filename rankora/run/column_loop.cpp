#include "rankora/run/column_loop.h"

#include "rankora/indicators/efficiency_ratio.h"
#include "rankora/indicators/macd_column.h"
#include "rankora/indicators/regression.h"
#include "rankora/indicators/roc_column.h"
#include "rankora/indicators/weighted_trend.h"

void runColumnLoop(ConsoleOut& out, PriceHistory& history, IndicatorSettings& settings,
                   RunTables& tables, RunState& state) {
    for (state.col = 1; state.col <= settings.column_count; ++state.col) {
        ColumnSpec& column = settings.columns[state.col];
        if (column.period_bars == 0) break;
        TrendResult trend = computeWeightedTrend(out, history, settings, column);
        storeWeightedTrend(tables, column, state.sym, state.col, trend);

        storeRegression(tables, state.sym, state.col, computeRegression(history, settings, column));
        storeMacdColumn(tables, state.sym, state.col, computeMacdColumn(history, settings, column));
        storeEfficiencyRatio(tables, state.sym, state.col,
                             computeEfficiencyRatio(history, settings, column));

        // DMI and RSI come here.

        storeRocColumn(tables, state.sym, state.col, computeRocColumn(history, settings, column));

        // Stochastic, the column's price-channel state and the money-flow index come here.
    }
}
