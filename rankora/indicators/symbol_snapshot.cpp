/*
 * Gathers one symbol's last-bar indicator values into a plain result and copies that result into
 * the run's tables as a separate step. Computing first registers the averages it will need as
 * tracks, advances them together to the last bar, then reads them back for the moving-average,
 * bull/bear and MACD percents. Rate of change, channels, RSI and volume come from their own
 * kernels. The settings are passed on as mutable, so a period corrected during one symbol stays
 * corrected for the next.
 */
#include "rankora/indicators/symbol_snapshot.h"

#include "common/arith.h"
#include "rankora/indicators/average_track.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/macd_column.h"
#include "rankora/indicators/roc_column.h"
#include "rankora/indicators/rsi_column.h"

namespace {

// The ewma (kind 0) or ema_k (any other kind) of the close, from the averages kept for the
// symbol.
float average(AverageTracks& tracks, const IndicatorSettings& settings, int16_t& period,
              const Series& close, int16_t bar) {
    // The kind is folded to 0 or 1 exactly as in keepSnapshotTracks; if the two differed, the
    // average read here would not be the one registered there.
    return pooledAverage(tracks, settings.ma_kind == 0 ? 0 : 1, period, settings.ma_multiplier,
                         close, bar);
}

// (close - level) / level x 100, or `otherwise` against a level of 0.
float percentAbove(float close, float level, float otherwise) {
    // An exact 0 stands for an average that could not be formed, so the caller picks the marker.
    // Otherwise a close of 110 against a level of 100 gives 10.
    if (level == 0) return otherwise;
    return float((double(close) - double(level)) / double(level) * 100);
}

// The change of close over n bars at `bar`, from the rate-of-change kernel with a signal
// period of 1.
float changeOver(int16_t n, const Series& close, int16_t bar) {
    // Both periods are locals here, so the settings stay untouched by this call.
    int16_t signal_period = 1;
    return roc_kernel(n, signal_period, close, bar).value;
}

}  // namespace

// Registers the averages without reading them. Its periods, kinds and multipliers have to match
// those computeSnapshot asks for later.
void keepSnapshotTracks(AverageTracks& tracks, const PriceHistory& history,
                        const IndicatorSettings& settings) {
    const Series& close = history.bar_close;
    const int16_t last_bar = history.last_bar;
    const int16_t ma_kind = settings.ma_kind == 0 ? 0 : 1;
    for (int k = 1; k <= 8; ++k)
        keepTrack(tracks, ma_kind, settings.ma_periods[k], settings.ma_multiplier, close, last_bar);
    for (int k = 1; k <= 6; ++k)
        keepTrack(tracks, ma_kind, settings.bb_periods[k], settings.ma_multiplier, close, last_bar);
    // Unlike ma_kind, only 1 selects kind 1 here: a setting of 2 gives kind 1 for the moving
    // averages but kind 0 for the MACD.
    const int16_t macd_kind = settings.macd_kind == 1 ? 1 : 0;
    keepTrack(tracks, macd_kind, settings.macd_period_a, settings.macd_multiplier, close, last_bar);
    keepTrack(tracks, macd_kind, settings.macd_period_b, settings.macd_multiplier, close, last_bar);
}

SnapshotResult computeSnapshot(const PriceHistory& history, IndicatorSettings& settings,
                               AverageTracks* given_tracks) {
    const Series& close = history.bar_close;
    const int16_t last_bar = history.last_bar;
    const float last_close = close[last_bar];
    SnapshotResult result;
    AverageTracks own_tracks;
    AverageTracks& tracks = given_tracks != nullptr ? *given_tracks : own_tracks;
    // The ema_k recursions of every average are run side by side first.
    keepSnapshotTracks(tracks, history, settings);
    advanceTogether(tracks, last_bar);

    for (int k = 1; k <= 8; ++k) {
        float a = average(tracks, settings, settings.ma_periods[k], close, last_bar);
        result.ma_pct[k] = percentAbove(last_close, a, -1000);
    }
    for (int k = 1; k <= 6; ++k) {
        float a = average(tracks, settings, settings.bb_periods[k], close, last_bar);
        float now = percentAbove(last_close, a, -1000);
        // Without a current average the earlier percent is not set at all. With one, a history too
        // short two bars earlier gives 0, not -1000.
        if (a != 0) {
            // The same last close against the average as it stood two bars earlier.
            float earlier =
                average(tracks, settings, settings.bb_periods[k], close, checked16(last_bar - 2));
            // As the close is the same in both, the two percents differ only by the average's
            // move: close 110 with averages 88 then 100 gives 25 then 10, a rising average.
            result.bb_pct_prev[k] = percentAbove(last_close, earlier, 0);
        }
        result.bb_pct[k] = now;
    }

    result.last_close = last_close;
    result.roc_1 = changeOver(1, close, last_bar);
    result.roc_3 = changeOver(3, close, last_bar);

    result.channels = computeSymbolChannels(history, settings);

    SignalLine rsi = settings.rsi_smoothing == 3
                         ? ewma_rsi_kernel(settings.rsi_period, settings.rsi_multiplier,
                                           settings.rsi_signal_period, close, last_bar)
                         : rsi_kernel(settings.rsi_period, settings.rsi_signal_period,
                                      settings.rsi_smoothing, close, last_bar);
    result.rsi_signal = rsi.signal;
    result.rsi_diff = rsi.difference;

    float macd_now =
        macd_percent(settings.macd_period_a, settings.macd_period_b, settings.macd_multiplier,
                     settings.macd_kind, close, last_bar, &tracks);
    float macd_before =
        macd_percent(settings.macd_period_a, settings.macd_period_b, settings.macd_multiplier,
                     settings.macd_kind, close, checked16(last_bar - 1), &tracks);
    result.macd_pct = macd_now;
    // Equal values give 0, as does a comparison with a value that is not a number.
    result.macd_dir = macd_now > macd_before ? 1 : (macd_now < macd_before ? -1 : 0);

    result.last_volume = history.bar_volume[last_bar];
    result.avg_volume = sma(settings.volume_period, history.bar_volume, last_bar);
    return result;
}

// The reference to the symbol's row is held across storeSymbolChannels, so that call must not move
// the rows. Slot 0 of the percent lists is never copied.
void storeSnapshot(RunTables& tables, int16_t sym, const SnapshotResult& result) {
    SymbolResults& symbol = tables.symbols[sym];
    for (int k = 1; k <= 8; ++k)
        symbol.ma_pct[k] = result.ma_pct[k];
    for (int k = 1; k <= 6; ++k) {
        symbol.bb_pct[k] = result.bb_pct[k];
        symbol.bb_pct_prev[k] = result.bb_pct_prev[k];
    }
    symbol.last_close = result.last_close;
    symbol.roc_1 = result.roc_1;
    symbol.roc_3 = result.roc_3;
    storeSymbolChannels(tables, sym, result.channels);
    symbol.rsi_signal = result.rsi_signal;
    symbol.rsi_diff = result.rsi_diff;
    symbol.macd_pct = result.macd_pct;
    symbol.macd_dir = result.macd_dir;
    symbol.last_volume = result.last_volume;
    symbol.avg_volume = result.avg_volume;
}
