#include "rankora/run/column_loop.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "rankora/indicators/efficiency_ratio.h"
#include "rankora/indicators/macd_column.h"
#include "rankora/indicators/regression.h"
#include "rankora/indicators/roc_column.h"
#include "tests/rankora/indicators/price_series.h"

namespace {

void setColumn(ColumnSpec& column, int16_t period_bars, int16_t days_per_bar) {
    column.period_bars = period_bars;
    column.days_per_bar = days_per_bar;
    column.multiplier = 1.0f;
    column.h_period = 3;
    column.smoothing = 2;
    column.macd_fast_period = 4;
    column.signal_period = 5;
}

// Three columns, the second with PERIOD_BARS 0: the pass fills the cells of the first column
// of symbol 2 and stops there.
TEST(ColumnLoop, FillsTheCellsOfEachColumnUpToTheFirstUnusedOne) {
    IndicatorSettings settings;
    settings.column_count = 3;
    settings.quiet = 1;
    settings.avg_days = 5;
    settings.macd_fast_factor = 0;
    settings.macd_col_multiplier = 1.0f;
    settings.macd_col_kind = 1;
    settings.use_signal_line[2] = 1;
    settings.use_signal_line[3] = 0;
    RunTables tables;
    sizeRunTables(tables, settings, 3);
    setColumn(settings.columns[1], 10, 2);
    setColumn(settings.columns[2], 0, 1);
    setColumn(settings.columns[3], 10, 2);
    IndicatorSettings before = settings;

    PriceHistory history = historyOf(walkingCloses(400));
    platform::ScriptedConsole console;
    ConsoleOut out{&console, 0};
    RunState state;
    state.sym = 2;
    runColumnLoop(out, history, settings, tables, state);

    ColumnSpec column = before.columns[1];
    RegressionResult regression = computeRegression(history, before, column);
    MacdResult macd = computeMacdColumn(history, before, column);
    EfficiencyResult eff = computeEfficiencyRatio(history, before, column);
    RocResult roc = computeRocColumn(history, before, column);
    const CellResults& cell = tables.cells.at(2, 1);
    EXPECT_NE(cell.rgr, 0.0f);
    EXPECT_EQ(cell.rgr, regression.rgr);
    EXPECT_EQ(cell.rgr_sd, regression.rgr_sd);
    EXPECT_EQ(cell.rgr_rf, regression.rgr_rf);
    EXPECT_NE(cell.macd_col, 0.0f);
    EXPECT_EQ(cell.macd_col, macd.macd_col);
    EXPECT_EQ(cell.macd_cross, macd.crossover);
    EXPECT_NE(cell.eff, 0.0f);
    EXPECT_EQ(cell.eff, eff.eff);
    EXPECT_EQ(cell.eff_diff, eff.eff_diff);
    EXPECT_NE(cell.roc, 0.0f);
    EXPECT_EQ(cell.roc, roc.roc);
    EXPECT_EQ(cell.roc_diff, roc.roc_diff);

    for (int col : {2, 3}) {
        const CellResults& unused = tables.cells.at(2, col);
        EXPECT_EQ(unused.rgr, 0.0f) << col;
        EXPECT_EQ(unused.macd_col, 0.0f) << col;
        EXPECT_EQ(unused.eff, 0.0f) << col;
        EXPECT_EQ(unused.roc, 0.0f) << col;
    }
}

}  // namespace
