/*
 * Runs the column loop over generated price histories and checks the result tables it fills. The
 * first two tests recompute the expected values by calling the indicator functions directly, using
 * the same history and a copy of the settings taken before the run, since the loop may change the
 * settings it is given. The last two share a fixture whose settings and tables persist from one
 * symbol to the next, which brings out the changes that carry over. In each test the settings are
 * filled first, then the tables are sized from them, then the symbol number is set and the loop
 * runs.
 */
#include "rankora/run/column_loop.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "rankora/indicators/close_range.h"
#include "rankora/indicators/efficiency_ratio.h"
#include "rankora/indicators/macd_column.h"
#include "rankora/indicators/regression.h"
#include "rankora/indicators/roc_column.h"
#include "rankora/indicators/symbol_snapshot.h"
#include "rankora/indicators/trailing_stop.h"
#include "tests/rankora/indicators/price_bars.h"
#include "tests/rankora/indicators/price_series.h"

namespace {

// Columns are numbered from 1, so callers pass settings.columns[1] and up. The stochastic periods
// are not set here; the fixture further down sets its own.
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
    // Sizing takes the settings as input, so column_count has to be set before this call.
    sizeRunTables(tables, settings, 3);
    setColumn(settings.columns[1], 10, 2);
    setColumn(settings.columns[2], 0, 1);
    // Same values as column 1, so column 3 would give non-zero results if the loop merely skipped
    // the unused column 2 instead of stopping there.
    setColumn(settings.columns[3], 10, 2);
    // Must be copied before the run: the loop can lower a signal period or raise a channel period
    // in the settings, and the expected values have to start from the original ones.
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
    // The checks against zero keep the equalities meaningful, because a cell that was never
    // written would also match an indicator that returned zero. Exact float equality works since
    // both sides come from the same calculation on the same input.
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

// Settings of the values computed once per symbol.
void setSymbolSettings(IndicatorSettings& settings) {
    settings.range_months = 12;
    // The averages span 5 to 40 bars and the bands below 3 to 18, all far shorter than the 400
    // bars of the history.
    for (int k = 1; k <= 8; ++k)
        settings.ma_periods[k] = int16_t(5 * k);
    for (int k = 1; k <= 6; ++k)
        settings.bb_periods[k] = int16_t(3 * k);
    settings.ma_multiplier = 0.78f;
    settings.macd_period_a = 12;
    settings.macd_period_b = 26;
    settings.macd_multiplier = 1.0f;
    settings.volume_period = 20;
    settings.ts_type = "SD";
    settings.ts_period = 20;
    settings.ts_multiplier = 2;
    settings.ts_vol_smoothing = 5;
    settings.ts_switch_delay = 1;
}

PriceHistory symbolHistory() {
    PriceHistory history = historyOf(walkingCloses(400));
    // Bars are numbered from 1, so bar 400 is the latest. Volumes climb from 100 to 40000, so an
    // average taken over the wrong bars gives a different number.
    for (int i = 1; i <= 400; ++i) {
        history.bar_date[i] = "01/01/2026";
        history.ts_close[i] = history.bar_close[i];
        history.bar_volume[i] = float(100 * i);
    }
    return history;
}

// The close range and the snapshot while column 1 is computed, the trailing stop after the
// loop, all in the slot of the symbol.
TEST(ColumnLoop, ValuesOfTheSymbolInItsSlot) {
    // The second pass makes column 1 unused while column 2 keeps its 20 bars. The loop then ends
    // before any column is computed, which separates the values tied to column 1 from the trailing
    // stop.
    for (int16_t first_period : {int16_t(10), int16_t(0)}) {
        IndicatorSettings settings;
        settings.column_count = 2;
        settings.quiet = 1;
        settings.avg_days = 5;
        setSymbolSettings(settings);
        RunTables tables;
        sizeRunTables(tables, settings, 3);
        setColumn(settings.columns[1], first_period, 1);
        setColumn(settings.columns[2], 20, 1);
        IndicatorSettings before = settings;

        PriceHistory history = symbolHistory();
        platform::ScriptedConsole console;
        ConsoleOut out{&console, 0};
        RunState state;
        state.sym = 2;
        runColumnLoop(out, history, settings, tables, state);

        const SymbolResults& slot = tables.symbols[2];
        CloseRangeResult range = computeCloseRange(out, history, before);
        SnapshotResult snapshot = computeSnapshot(history, before);
        TrailingStopResult stop = computeTrailingStop(out, history, before);
        if (first_period == 0) {
            // No column at all: no close range and no snapshot, but a trailing stop.
            EXPECT_EQ(slot.range_bars, 0);
            EXPECT_EQ(slot.hh_pct, 0.0f);
            EXPECT_EQ(slot.ma_pct[1], 0.0f);
            EXPECT_EQ(slot.last_close, 0.0f);
        } else {
            // A range of 12 months counts as 252 bars, 21 a month, and fits in the 400 available.
            EXPECT_EQ(slot.range_bars, 252);
            EXPECT_EQ(slot.hh_pct, range.hh_pct);
            EXPECT_EQ(slot.bars_since_ll, range.bars_since_ll);
            EXPECT_EQ(slot.range_pos, range.range_pos);
            EXPECT_EQ(slot.ma_pct[8], snapshot.ma_pct[8]);
            EXPECT_EQ(slot.bb_pct_prev[6], snapshot.bb_pct_prev[6]);
            EXPECT_EQ(slot.last_close, history.bar_close[400]);
            EXPECT_EQ(slot.macd_pct, snapshot.macd_pct);
            EXPECT_EQ(slot.avg_volume, snapshot.avg_volume);
        }
        // Without this check, two results left at their defaults could agree and the comparisons
        // below would prove nothing.
        EXPECT_TRUE(stop.computed);
        EXPECT_EQ(slot.ts_side, stop.side) << first_period;
        EXPECT_EQ(slot.ts_bars, stop.bars);
        EXPECT_EQ(slot.ts_total, stop.total);
        EXPECT_EQ(slot.ts_stop, stop.stop);
        EXPECT_EQ(slot.ts_delta, stop.delta);
        EXPECT_EQ(slot.ts_turn_bars, stop.turn_bars);
        EXPECT_EQ(slot.ts_run_pct, stop.run_pct);
        // The loop ran for symbol 2 only, so the neighbouring slot has to stay as it was sized.
        EXPECT_EQ(tables.symbols[1].ts_side, "");
    }
}

// Two used columns and a third after the column of PERIOD_BARS 0, for two symbols.
struct ColumnRun {
    // The console is declared before out, which stores its address. A copied fixture would still
    // write to the console of the original.
    platform::ScriptedConsole console;
    ConsoleOut out{&console, 0};
    IndicatorSettings settings;
    RunTables tables;
    RunState state;

    ColumnRun() {
        settings.quiet = 1;
        settings.avg_days = 5;
        settings.column_count = 3;
        settings.channel_price = 1;
        // Starts at 0 on purpose, so that a test can see the loop raise it to 1.
        settings.channel_period_a = 0;
        settings.channel_period_b = 20;
        for (int k = 1; k <= 4; ++k)
            settings.use_signal_line[k] = 0;
        sizeRunTables(tables, settings, 2);
        // Entry 0 is filler that keeps the arrays in step with columns numbered from 1.
        const int16_t period_bars[] = {0, 10, 20, 0};
        // The 8 of column 1 is chosen so that 15 bars hold its period of 10 but not 10 + 8 = 18,
        // which triggers the lowering.
        const int16_t signal_period[] = {0, 8, 3, 5};
        for (int c = 1; c <= 3; ++c) {
            ColumnSpec& column = settings.columns[c];
            column.period_bars = period_bars[c];
            column.days_per_bar = 1;
            column.multiplier = 0.78f;
            column.h_period = 3;
            column.smoothing = 1;
            column.signal_period = signal_period[c];
            column.stoc_period_2 = 3;
            column.stoc_period_3 = 3;
        }
    }
    // Only the symbol number changes between calls. Settings, tables and state carry over, so the
    // order in which symbols are run can affect the results.
    void symbol(int16_t sym, PriceHistory& history) {
        state.sym = sym;
        runColumnLoop(out, history, settings, tables, state);
    }
};

TEST(ColumnLoop, SignalPeriodLoweredForOneSymbolHoldsForTheLaterOnes) {
    ColumnRun run;
    // 15 bars: column 1 (10 bars, signal 8) has fewer than 10 + 8 bars and lowers its
    // signal period to 1; column 2 (20 bars) is longer than the history.
    PriceHistory short_history = generatedHistory(15, 7);
    run.symbol(1, short_history);
    EXPECT_EQ(run.settings.columns[1].signal_period, 1);
    // The lowering is per column: this one does not fit in 15 bars at all, and its signal period
    // is left alone.
    EXPECT_EQ(run.settings.columns[2].signal_period, 3);
    const CellResults& first = run.tables.cells.at(1, 1);
    // The indicator itself is still computed. Only its distance is zero, because a signal line of
    // one bar equals the value it follows.
    EXPECT_NE(first.rsi_col, 0);
    EXPECT_EQ(first.rsi_col_diff, 0);
    EXPECT_EQ(run.tables.cells.at(1, 2).rsi_col, 0);

    // A long symbol now has a signal line of one bar in column 1 (no distance from it),
    // and of three bars in column 2.
    PriceHistory long_history = generatedHistory(400, 8);
    run.symbol(2, long_history);
    EXPECT_EQ(run.settings.columns[1].signal_period, 1);
    const CellResults& one = run.tables.cells.at(2, 1);
    // With 400 bars the original signal period of 8 would have fitted easily, so these zeros come
    // from the value lowered during the previous symbol.
    EXPECT_EQ(one.rsi_col_diff, 0);
    EXPECT_EQ(one.dmi_diff, 0);
    EXPECT_EQ(one.mfi_diff, 0);
    const CellResults& three = run.tables.cells.at(2, 2);
    // Column 2 kept its three bars and serves as the contrast: the same history gives non-zero
    // distances there.
    EXPECT_NE(three.rsi_col_diff, 0);
    EXPECT_NE(three.dmi_diff, 0);
    EXPECT_NE(three.mfi_diff, 0);
}

TEST(ColumnLoop, EveryIndicatorFillsItsCellsInEveryUsedColumn) {
    ColumnRun run;
    PriceHistory history = generatedHistory(400, 11);
    run.symbol(1, history);
    for (int col = 1; col <= 2; ++col) {
        const CellResults& cell = run.tables.cells.at(1, col);
        EXPECT_NE(cell.dmi, 0) << col;
        // Strictly between 0 and 100 means the generated closes both rise and fall; an RSI over
        // gains alone would sit at 100.
        EXPECT_GT(cell.rsi_col, 0) << col;
        EXPECT_LT(cell.rsi_col, 100) << col;
        EXPECT_NE(cell.stoc, 0) << col;
        EXPECT_NE(cell.stoc_diff, 0) << col;
        EXPECT_GE(cell.channel_state_col, 0) << col;  // some breakout in 400 bars
        EXPECT_GT(cell.mfi, 0) << col;
    }
    // The column after the one of PERIOD_BARS 0 is not computed.
    const CellResults& unused = run.tables.cells.at(1, 3);
    EXPECT_EQ(unused.rsi_col, 0);
    EXPECT_EQ(unused.channel_state_col, 0);
    EXPECT_EQ(run.settings.columns[3].signal_period, 5);
    // The channels A and B once per symbol; A was raised to 1 and stays so.
    EXPECT_EQ(run.settings.channel_period_a, 1);
    EXPECT_GE(run.tables.symbols[1].channel_state_a, 0);
    EXPECT_GE(run.tables.symbols[1].channel_state_b, 0);
    // Nothing else is written: the detail lines are quiet.
    EXPECT_EQ(run.console.output, "");
}

}  // namespace
