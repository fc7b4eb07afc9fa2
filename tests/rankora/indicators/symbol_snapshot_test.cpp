#include "rankora/indicators/symbol_snapshot.h"

#include <gtest/gtest.h>

#include <vector>

#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/rsi_column.h"
#include "tests/rankora/indicators/price_series.h"

namespace {

// Simple averages (EWMA with multiplier 0) of the closes 1, 2, ..., 10.
IndicatorSettings simpleAverages() {
    IndicatorSettings settings;
    settings.ma_kind = 0;
    settings.ma_multiplier = 0;
    const int16_t ma[] = {2, 3, 4, 5, 10, 11, 20, 200};
    for (int k = 1; k <= 8; ++k)
        settings.ma_periods[k] = ma[k - 1];
    const int16_t bb[] = {2, 4, 8, 9, 10, 11};
    for (int k = 1; k <= 6; ++k)
        settings.bb_periods[k] = bb[k - 1];
    settings.macd_period_a = 2;
    settings.macd_period_b = 1;
    settings.macd_kind = 0;
    settings.macd_multiplier = 0;
    settings.volume_period = 3;
    settings.rsi_period = 3;
    settings.rsi_signal_period = 2;
    return settings;
}

std::vector<float> oneToTen() {
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

TEST(Snapshot, LastCloseAgainstTheAverages) {
    IndicatorSettings settings = simpleAverages();
    SnapshotResult r = computeSnapshot(historyOf(oneToTen()), settings);
    // 10 against the averages 9.5, 9, 8.5, 8 and 5.5; none of 11 bars or more.
    const float ma[] = {50.0f / 9.5f,  100.0f / 9, 150.0f / 8.5f, 25,
                        450.0f / 5.5f, -1000,      -1000,         -1000};
    for (int k = 1; k <= 8; ++k)
        EXPECT_FLOAT_EQ(r.ma_pct[k], ma[k - 1]) << k;

    // Now (9.5, 8.5, 6.5, 6, 5.5) and two bars earlier (7.5, 6.5, 4.5, 5 bars: none).
    const float bb[] = {50.0f / 9.5f, 150.0f / 8.5f, 350.0f / 6.5f,
                        400.0f / 6,   450.0f / 5.5f, -1000};
    const float bb_prev[] = {250.0f / 7.5f, 350.0f / 6.5f, 550.0f / 4.5f, 0, 0, 0};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_FLOAT_EQ(r.bb_pct[k], bb[k - 1]) << k;
        EXPECT_FLOAT_EQ(r.bb_pct_prev[k], bb_prev[k - 1]) << k;
    }
    EXPECT_EQ(r.last_close, 10.0f);
}

TEST(Snapshot, AverageKindOtherThanZeroIsTheRecursiveAverage) {
    std::vector<float> closes = walkingCloses(300);
    PriceHistory history = historyOf(closes);
    IndicatorSettings settings = simpleAverages();
    settings.ma_kind = 1;
    settings.ma_multiplier = 0.78f;
    settings.ma_periods[5] = 50;
    settings.bb_periods[3] = 50;
    SnapshotResult r = computeSnapshot(history, settings);
    int16_t fifty = 50;
    float now = ema_k(fifty, 0.78f, history.bar_close, 300);
    float before = ema_k(fifty, 0.78f, history.bar_close, 298);
    EXPECT_FLOAT_EQ(r.ma_pct[5], float((double(closes.back()) - now) / now * 100));
    EXPECT_FLOAT_EQ(r.bb_pct[3], r.ma_pct[5]);
    EXPECT_FLOAT_EQ(r.bb_pct_prev[3], float((double(closes.back()) - before) / before * 100));
}

TEST(Snapshot, PeriodsBelowOneAreRaisedInTheSettings) {
    std::vector<float> closes = walkingCloses(300);
    IndicatorSettings settings = simpleAverages();
    settings.ma_periods[3] = 0;
    settings.bb_periods[2] = -4;
    SnapshotResult r = computeSnapshot(historyOf(closes), settings);
    // An average of one bar is the last close itself: 0 %; two bars earlier it was the
    // close of bar 298.
    EXPECT_EQ(r.ma_pct[3], 0.0f);
    EXPECT_EQ(settings.ma_periods[3], 1);
    EXPECT_EQ(r.bb_pct[2], 0.0f);
    EXPECT_EQ(settings.bb_periods[2], 1);
    EXPECT_FLOAT_EQ(r.bb_pct_prev[2], (closes[299] - closes[297]) / closes[297] * 100);
}

TEST(Snapshot, RatesOfChangeOverOneAndThreeBars) {
    const struct {
        std::vector<float> closes;
        float roc_1, roc_3;
    } cases[] = {
        {oneToTen(), 100.0f / 9, 300.0f / 7},
        {{8, 6, 5, 4}, -20, -50},
        {{8, 6, 5}, -100.0f / 6, 0},  // three bars have no change over three bars
        {{8}, 0, 0},
    };
    for (const auto& c : cases) {
        IndicatorSettings settings = simpleAverages();
        SnapshotResult r = computeSnapshot(historyOf(c.closes), settings);
        EXPECT_FLOAT_EQ(r.roc_1, c.roc_1) << c.closes.size();
        EXPECT_FLOAT_EQ(r.roc_3, c.roc_3) << c.closes.size();
    }
}

TEST(Snapshot, MacdPercentAndItsDirection) {
    // First average the simple average of 2 closes, second the close itself: the MACD
    // percent is the close against its 2-bar average.
    const struct {
        const char* name;
        std::vector<float> closes;
        float macd;
        int16_t dir;
    } cases[] = {
        {"rising faster", {9, 10, 11, 13}, 100.0f / 12, 1},  // 11 was 4.8 % above 10.5
        {"levelling", {10, 11, 13, 13}, 0, -1},
        {"flat", {5, 5, 5, 5}, 0, 0},
        {"too short for both", {5}, 0, 0},
    };
    for (const auto& c : cases) {
        IndicatorSettings settings = simpleAverages();
        SnapshotResult r = computeSnapshot(historyOf(c.closes), settings);
        EXPECT_NEAR(r.macd_pct, c.macd, 1e-5) << c.name;
        EXPECT_EQ(r.macd_dir, c.dir) << c.name;
    }
}

TEST(Snapshot, LastAndAverageVolume) {
    PriceHistory history = historyOf(oneToTen());
    for (int i = 1; i <= 10; ++i)
        history.bar_volume[i] = float(1000 * i);
    IndicatorSettings settings = simpleAverages();
    SnapshotResult r = computeSnapshot(history, settings);
    EXPECT_EQ(r.last_volume, 10000.0f);
    EXPECT_EQ(r.avg_volume, 9000.0f);  // bars 8 to 10

    settings.volume_period = 0;
    EXPECT_EQ(computeSnapshot(history, settings).avg_volume, 10000.0f);
    EXPECT_EQ(settings.volume_period, 1);
    settings.volume_period = 11;
    EXPECT_EQ(computeSnapshot(history, settings).avg_volume, 0.0f);
}

}  // namespace

namespace {

TEST(Snapshot, RsiSignalLineAndDistance) {
    // A close that only rises has an index of 100 - 100 / 1001 on every bar, its signal line
    // too; one that only falls has 0.
    const float up = 100 - 100.0f / 1001;
    const struct {
        std::vector<float> closes;
        float signal;
    } steady[] = {{oneToTen(), up}, {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0}};
    for (const auto& c : steady) {
        for (int16_t smoothing : {int16_t(0), int16_t(1), int16_t(2), int16_t(3)}) {
            IndicatorSettings settings = simpleAverages();
            settings.rsi_smoothing = smoothing;
            settings.rsi_multiplier = 0.5f;
            SnapshotResult r = computeSnapshot(historyOf(c.closes), settings);
            EXPECT_NEAR(r.rsi_signal, c.signal, 1e-4) << smoothing;
            EXPECT_NEAR(r.rsi_diff, 0, 1e-4) << smoothing;
        }
    }

    // On a walk: the kernel of the smoothing with the RSI period and signal period of the
    // settings (3 the ewma kernel with the multiplier).
    std::vector<float> closes = walkingCloses(300);
    PriceHistory history = historyOf(closes);
    for (int16_t smoothing : {int16_t(0), int16_t(1), int16_t(2), int16_t(3)}) {
        IndicatorSettings settings = simpleAverages();
        settings.rsi_period = 14;
        settings.rsi_signal_period = 9;
        settings.rsi_smoothing = smoothing;
        settings.rsi_multiplier = 0.5f;
        SnapshotResult r = computeSnapshot(history, settings);
        int16_t n = 14, s = 9;
        SignalLine line = smoothing == 3 ? ewma_rsi_kernel(n, 0.5f, s, history.bar_close, 300)
                                         : rsi_kernel(n, s, smoothing, history.bar_close, 300);
        EXPECT_EQ(r.rsi_signal, line.signal) << smoothing;
        EXPECT_EQ(r.rsi_diff, line.difference) << smoothing;
        EXPECT_NE(r.rsi_diff, 0.0f) << smoothing;
    }
}

TEST(Snapshot, RsiOfAShortHistory) {
    // Fewer than rsi_period + 1 bars: nothing. Fewer than period + signal period: the signal
    // line is the index itself, and the setting keeps the signal period of 1.
    IndicatorSettings settings = simpleAverages();
    settings.rsi_period = 14;
    settings.rsi_signal_period = 9;
    SnapshotResult r = computeSnapshot(historyOf(walkingCloses(14)), settings);
    EXPECT_EQ(r.rsi_signal, 0.0f);
    EXPECT_EQ(r.rsi_diff, 0.0f);
    EXPECT_EQ(settings.rsi_signal_period, 9);

    r = computeSnapshot(historyOf(walkingCloses(20)), settings);
    EXPECT_GT(r.rsi_signal, 0.0f);
    EXPECT_EQ(r.rsi_diff, 0.0f);
    EXPECT_EQ(settings.rsi_signal_period, 1);
}

TEST(Snapshot, ChannelsAAndB) {
    // Highs and lows one above and one below the close; the period A of 0 counts as 1.
    PriceHistory history = historyOf(walkingCloses(100));
    for (int i = 1; i <= 100; ++i) {
        history.bar_high[i] = history.bar_close[i] + 1;
        history.bar_low[i] = history.bar_close[i] - 1;
    }
    IndicatorSettings settings = simpleAverages();
    settings.channel_price = 1;
    settings.channel_period_a = 0;
    settings.channel_period_b = 20;
    SnapshotResult r = computeSnapshot(history, settings);
    EXPECT_EQ(settings.channel_period_a, 1);
    EXPECT_EQ(r.channels.state_a, channelBreakoutState(history, 1, 1));
    EXPECT_EQ(r.channels.state_b, channelBreakoutState(history, 20, 1));
    EXPECT_NE(r.channels.state_b, -1.0f);

    RunTables tables;
    sizeRunTables(tables, settings, 2);
    storeSnapshot(tables, 2, r);
    EXPECT_EQ(tables.symbols[2].channel_state_a, r.channels.state_a);
    EXPECT_EQ(tables.symbols[2].channel_state_b, r.channels.state_b);
}

}  // namespace
