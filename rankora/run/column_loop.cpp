#include "rankora/run/column_loop.h"

#include "rankora/indicators/close_range.h"
#include "rankora/indicators/dmi_column.h"
#include "rankora/indicators/efficiency_ratio.h"
#include "rankora/indicators/macd_column.h"
#include "rankora/indicators/money_flow.h"
#include "rankora/indicators/price_channel.h"
#include "rankora/indicators/regression.h"
#include "rankora/indicators/roc_column.h"
#include "rankora/indicators/rsi_column.h"
#include "rankora/indicators/stochastic_column.h"
#include "rankora/indicators/symbol_snapshot.h"
#include "rankora/indicators/trailing_stop.h"
#include "rankora/indicators/weighted_trend.h"

void runColumnLoop(ConsoleOut& out, PriceHistory& history, IndicatorSettings& settings,
                   RunTables& tables, RunState& state) {
    const int16_t sym = state.sym;
    for (state.col = 1; state.col <= settings.column_count; ++state.col) {
        ColumnSpec& column = settings.columns[state.col];
        if (column.period_bars == 0) break;
        const int16_t col = state.col;
        TrendResult trend = computeWeightedTrend(out, history, settings, column);
        storeWeightedTrend(tables, column, sym, col, trend);
        storeRegression(tables, sym, col, computeRegression(history, settings, column));
        storeMacdColumn(tables, sym, col, computeMacdColumn(history, settings, column));
        storeEfficiencyRatio(tables, sym, col, computeEfficiencyRatio(history, settings, column));
        storeDmiColumn(tables, sym, col, computeDmiColumn(history, settings, column));
        storeRsiColumn(tables, sym, col, computeRsiColumn(history, settings, column));
        storeRocColumn(tables, sym, col, computeRocColumn(history, settings, column));
        storeStochasticColumn(tables, sym, col, computeStochasticColumn(history, column));
        storeColumnChannel(tables, sym, col, computeColumnChannel(history, settings, column));
        storeMoneyFlow(tables, sym, col, computeMoneyFlow(history, settings, column));
        if (col == 1) {
            storeCloseRange(tables, sym, computeCloseRange(out, history, settings));
            // The snapshot holds the channels A and B, between its rates of change and its RSI.
            storeSnapshot(tables, sym, computeSnapshot(history, settings));
        }
    }
    storeTrailingStop(tables, sym, computeTrailingStop(out, history, settings));
}
