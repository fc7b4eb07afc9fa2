// The snapshot of a symbol's last bar: the percent of the last close above each of the eight
// "4-200" averages and each of the six bull/bear averages (now and two bars earlier), the
// last close, the 1-bar and 3-bar rate of change, the breakout states of the price channels
// A and B, the per-symbol RSI signal line and MACD percent with its direction, and the last
// and average volume.
#pragma once

#include <cstdint>

#include "rankora/indicators/average_track.h"
#include "rankora/indicators/price_channel.h"
#include "rankora/tables/run_tables.h"

struct SnapshotResult {
    FixedList<float, 9> ma_pct;       // 1 to 8; -1000 where the average is 0
    FixedList<float, 7> bb_pct;       // 1 to 6; -1000 where the average is 0
    FixedList<float, 7> bb_pct_prev;  // 1 to 6; against the average two bars earlier
    float last_close = 0;
    float roc_1 = 0, roc_3 = 0;
    SymbolChannelsResult channels;  // the price channels A and B
    float rsi_signal = 0, rsi_diff = 0;
    float macd_pct = 0;
    int16_t macd_dir = 0;  // 1, 0, -1 against the MACD percent of the bar before
    float last_volume = 0, avg_volume = 0;
};

// The snapshot of the symbol in `history` at its last bar. The averages are ewma (ma_kind 0)
// or ema_k (any other kind) with ma_multiplier, 0 while the history is shorter than their
// period. The RSI is that of rsi_smoothing (3: the ewma RSI with rsi_multiplier); its value
// itself is not kept, only its signal line and its distance from it. Periods below 1 are
// raised to 1 in the settings (the channel periods included), and the RSI signal period is
// lowered to 1 there when the history is too short for it; these changes hold for the later
// symbols of the run.
// The averages come from `tracks` when given (tracks the symbol keeps for its columns too),
// otherwise from tracks of its own.
SnapshotResult computeSnapshot(const PriceHistory& history, IndicatorSettings& settings,
                               AverageTracks* tracks = nullptr);
// In the fast form: ema_k tracks for the snapshot's averages, to be advanced with the others.
void keepSnapshotTracks(AverageTracks& tracks, const PriceHistory& history,
                        const IndicatorSettings& settings);

void storeSnapshot(RunTables& tables, int16_t sym, const SnapshotResult& result);
