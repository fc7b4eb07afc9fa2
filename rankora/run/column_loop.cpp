#include "rankora/run/column_loop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "rankora/indicators/average_track.h"
#include "rankora/indicators/chart_bars.h"
#include "rankora/indicators/close_range.h"
#include "rankora/indicators/dmi_column.h"
#include "rankora/indicators/efficiency_ratio.h"
#include "rankora/indicators/kernel_form.h"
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

namespace {

// Tracks for the ema_k averages the columns and the snapshot will ask for, as far as their
// periods can be told beforehand; a track that is not asked for is only work done in vain.
void keepColumnTracks(AverageTracks& tracks, const PriceHistory& history,
                      const IndicatorSettings& settings) {
    const Series& close = history.bar_close;
    const int16_t bar = history.last_bar;
    for (int col = 1; col <= settings.column_count; ++col) {
        const ColumnSpec& column = settings.columns[col];
        if (column.period_bars == 0) break;
        long period = long(column.period_bars) * long(column.days_per_bar);
        if (period < 1 || period > bar) continue;
        const int16_t n = int16_t(period);
        if (column.ma_type == 1) keepTrack(tracks, 1, n, column.multiplier, close, bar);
        if (settings.macd_col_kind != 1) continue;
        keepTrack(tracks, 1, n, settings.macd_col_multiplier, close, bar);
        double fast = double(n) * double(settings.macd_fast_factor);
        if (settings.macd_fast_factor == 0)
            keepTrack(tracks, 1, column.macd_fast_period, settings.macd_col_multiplier, close, bar);
        else if (fast > -32768 && fast < 32767)
            keepTrack(tracks, 1, int16_t(std::nearbyint(fast)), settings.macd_col_multiplier, close,
                      bar);
    }
    keepSnapshotTracks(tracks, history, settings);
    advanceTogether(tracks, bar);
}

// The DMI and RSI chains of the columns, as far as their periods can be told beforehand.
void keepColumnChains(DmiMoves& moves, RsiChains& rsi_chains, const PriceHistory& history,
                      const IndicatorSettings& settings) {
    std::vector<int16_t> periods;
    int16_t longest_signal = 1;
    for (int col = 1; col <= settings.column_count; ++col) {
        const ColumnSpec& column = settings.columns[col];
        if (column.period_bars == 0) break;
        long period = long(column.period_bars) * long(column.days_per_bar);
        if (period > 1 && period <= history.last_bar) periods.push_back(int16_t(period));
        longest_signal = std::max(longest_signal, column.signal_period);
    }
    const int16_t bar = history.last_bar;
    // The windowed ewma needs no chain.
    if (settings.dmi_smoothing != 3)
        keepDmiChains(moves, periods, longest_signal, settings.dmi_smoothing, bar);
    keepRsiChains(rsi_chains, periods, longest_signal, settings.rsi_smoothing, history.bar_close,
                  bar);
}

// What an earlier column of the symbol gave for the same inputs. The regression, the
// stochastic and the column channel depend on the history and on the values of their key
// alone, so a column that repeats another's period takes its result (and what the kernel wrote
// back into the column) instead of reading the window again. An input that ends the program
// would have ended it at the first column already.
template <class Value>
struct Repeats {
    using Key = std::array<int, 4>;
    bool on = false;
    std::vector<std::pair<Key, Value>> seen;

    template <class Compute>
    Value get(const Key& key, Compute compute) {
        if (on)
            for (const auto& [earlier, value] : seen)
                if (earlier == key) return value;
        Value value = compute();
        if (on) seen.emplace_back(key, value);
        return value;
    }
};

// A stochastic result with the periods the kernel left in the column.
struct StochasticRepeat {
    StochasticColumnResult result;
    int16_t stoc_period_2 = 0;
    int16_t stoc_period_3 = 0;
};

}  // namespace

void runColumnLoop(ConsoleOut& out, PriceHistory& history, IndicatorSettings& settings,
                   RunTables& tables, RunState& state) {
    const int16_t sym = state.sym;
    // The fast form forms the directional movement of every bar once for all columns.
    DmiMoves dmi_moves;
    DmiMoves* moves = nullptr;
    // It also runs the ema_k recursions of the columns' MACD and daily trend averages side
    // by side before the columns ask for them.
    AverageTracks column_tracks;
    AverageTracks* tracks = nullptr;
    // And it carries the RSI averages of the columns' periods side by side once for all.
    RsiChains rsi_chains;
    RsiChains* chains = nullptr;
    // And it forms the grouped bars of every column's weighted trend side by side, in buffers
    // the thread keeps from symbol to symbol.
    thread_local SymbolGroupedBars grouped_bars;
    SymbolGroupedBars* bars = nullptr;
    Repeats<RegressionResult> regressions;
    Repeats<StochasticRepeat> stochastics;
    Repeats<ColumnChannelResult> channels;
    if (kernelForm() == KernelForm::fast) {
        regressions.on = stochastics.on = channels.on = true;
        dmi_moves = dmiMoves(history, {settings.hilo_mode, settings.shadow_atr_multiplier});
        moves = &dmi_moves;
        keepColumnChains(dmi_moves, rsi_chains, history, settings);
        keepColumnTracks(column_tracks, history, settings);
        tracks = &column_tracks;
        chains = &rsi_chains;
        prepareGroupedBars(history, settings, grouped_bars);
        bars = &grouped_bars;
    }
    for (state.col = 1; state.col <= settings.column_count; ++state.col) {
        ColumnSpec& column = settings.columns[state.col];
        if (column.period_bars == 0) break;
        const int16_t col = state.col;
        TrendResult trend = computeWeightedTrend(out, history, settings, column, tracks, bars, col);
        storeWeightedTrend(tables, column, sym, col, trend);
        storeRegression(
            tables, sym, col,
            regressions.get(
                {column.period_bars, column.days_per_bar, settings.roc_total, settings.avg_days},
                [&] { return computeRegression(history, settings, column); }));
        storeMacdColumn(tables, sym, col, computeMacdColumn(history, settings, column, tracks));
        storeEfficiencyRatio(tables, sym, col, computeEfficiencyRatio(history, settings, column));
        storeDmiColumn(tables, sym, col, computeDmiColumn(history, settings, column, moves));
        storeRsiColumn(tables, sym, col, computeRsiColumn(history, settings, column, chains));
        storeRocColumn(tables, sym, col, computeRocColumn(history, settings, column));
        const StochasticRepeat stochastic = stochastics.get(
            {column.period_bars, column.days_per_bar, column.stoc_period_2, column.stoc_period_3},
            [&] {
                StochasticColumnResult result = computeStochasticColumn(history, column);
                return StochasticRepeat{result, column.stoc_period_2, column.stoc_period_3};
            });
        column.stoc_period_2 = stochastic.stoc_period_2;
        column.stoc_period_3 = stochastic.stoc_period_3;
        storeStochasticColumn(tables, sym, col, stochastic.result);
        storeColumnChannel(
            tables, sym, col,
            channels.get({column.period_bars, column.days_per_bar, settings.channel_price, 0},
                         [&] { return computeColumnChannel(history, settings, column); }));
        storeMoneyFlow(tables, sym, col, computeMoneyFlow(history, settings, column));
        if (col == 1) {
            storeCloseRange(tables, sym, computeCloseRange(out, history, settings));
            // The snapshot holds the channels A and B, between its rates of change and its RSI.
            storeSnapshot(tables, sym, computeSnapshot(history, settings, tracks));
        }
    }
    // A run that writes its page keeps the symbol's chart while its history is loaded.
    const bool chart = keepsCharts(tables);
    StopTrail trail;
    trail.first_bar = firstChartBar(history);
    storeTrailingStop(tables, sym,
                      computeTrailingStop(out, history, settings, chart ? &trail : nullptr));
    if (chart)
        storeChartBars(tables, sym,
                       computeChartBars(history, settings, tables.chart_column, trail));
}
