#include "rankora/indicators/macd_column.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "common/arith.h"
#include "rankora/indicators/average_track.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"

namespace {

int signOf(float x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

float average(int16_t kind, int16_t& n, float m, const Series& close, int16_t bar) {
    return kind == 1 ? ema_k(n, m, close, bar) : ewma(n, m, close, bar);
}

// Percent by which the close at `bar` stands above the average; 0 against an average of 0.
float percentAbove(float level, const Series& close, int16_t bar) {
    if (level == 0) return 0;
    return float((double(close[bar]) / double(level) - 1) * 100);
}

}  // namespace

float macd_percent(int16_t& p1, int16_t& p2, float m, int16_t kind, const Series& close,
                   int16_t bar, AverageTracks* tracks) {
    const int16_t track_kind = kind == 1 ? 1 : 0;
    float slow = tracks != nullptr ? pooledAverage(*tracks, track_kind, p1, m, close, bar)
                                   : average(kind, p1, m, close, bar);
    float fast = tracks != nullptr ? pooledAverage(*tracks, track_kind, p2, m, close, bar)
                                   : average(kind, p2, m, close, bar);
    return float(double(percentAbove(slow, close, bar)) - double(percentAbove(fast, close, bar)));
}

MacdResult computeMacdColumn(const PriceHistory& history, const IndicatorSettings& settings,
                             ColumnSpec& column, AverageTracks* tracks) {
    const Series& close = history.bar_close;
    const int16_t bar = history.last_bar;
    int16_t period = checked16(column.period_bars * column.days_per_bar);
    if (period <= 1 || period > bar) return {};

    const float m = settings.macd_col_multiplier;
    const int16_t kind = settings.macd_col_kind;
    int16_t fast = toInt16(double(period) * double(settings.macd_fast_factor));
    if (fast < 1) fast = 1;
    // With no fast factor the column's own fast period is used as it stands; the averages
    // raise it to 1 in the column when it is below.
    int16_t& fast_period = settings.macd_fast_factor == 0 ? column.macd_fast_period : fast;

    // The two averages as ema_k (kind 1) or ewma (any other kind), kept for every bar they
    // are asked at.
    const int16_t track_kind = kind == 1 ? 1 : 0;
    AverageTrack own_slow, own_fast;
    AverageTrack& slow_track =
        tracks != nullptr ? trackFor(*tracks, track_kind, period, m, close) : own_slow;
    AverageTrack& fast_track =
        tracks != nullptr ? trackFor(*tracks, track_kind, fast_period, m, close) : own_fast;
    auto percentAt = [&](int16_t at) {
        float slow = trackedAverage(slow_track, track_kind, period, m, close, at);
        float fast_average = trackedAverage(fast_track, track_kind, fast_period, m, close, at);
        return float(double(percentAbove(slow, close, at)) -
                     double(percentAbove(fast_average, close, at)));
    };

    MacdResult result;
    float now = percentAt(bar);
    float before = percentAt(checked16(bar - 1));
    result.macd_col = now;
    result.direction = now > before ? 1 : (now < before ? -1 : 0);
    result.fast_period = fast_period;

    // How far back the difference of the averages keeps the sign it has now; an average with
    // fewer bars than its period is 0, and a difference of exactly 0 is a sign of its own.
    const int look_back = std::min(history.bar_capacity - 1, 999);
    auto exactSign = [&](int16_t at) {
        float d = float(double(trackedAverage(slow_track, track_kind, period, m, close, at)) -
                        double(trackedAverage(fast_track, track_kind, fast_period, m, close, at)));
        return signOf(d);
    };
    // The fast form tells the sign of two ewma tracks by their estimates where it can: each
    // value is a sum of n rounded terms, formed anew at every bar.
    std::optional<AverageEstimate> slow_estimate, fast_estimate;
    if (kernelForm() == KernelForm::fast && track_kind == 0 && period <= bar && fast_period >= 1 &&
        fast_period <= bar) {
        slow_estimate = AverageEstimate::ofEwma(slow_track, period, close);
        fast_estimate = AverageEstimate::ofEwma(fast_track, fast_period, close);
        if (!slow_estimate->usable() || !fast_estimate->usable()) {
            slow_estimate.reset();
            fast_estimate.reset();
        }
    }
    // The slow and the fast average lie within their distances of their estimates.
    auto signAt = [&](int16_t at) {
        if (!slow_estimate) return exactSign(at);
        double slow = 0, slow_distance = 0, fast_value = 0, fast_distance = 0;
        slow_estimate->moveTo(at, slow, slow_distance);
        fast_estimate->moveTo(at, fast_value, fast_distance);
        const double gap = slow - fast_value, margin = slow_distance + fast_distance;
        if (gap > margin) return 1;
        if (gap < -margin) return -1;
        return exactSign(at);
    };
    int j = bar;
    int later_sign = 0;
    for (; j >= bar - look_back; --j) {
        int16_t at = int16_t(std::max(j, 0));  // bar 0 and below: both averages are 0
        int sign = signAt(at);
        if (j < bar && sign != later_sign) break;
        later_sign = sign;
    }
    result.crossover = checked16(bar - j - 1);
    return result;
}

void storeMacdColumn(RunTables& tables, int16_t sym, int16_t col, const MacdResult& result) {
    CellResults& cell = tables.cells.at(sym, col);
    cell.macd_col = result.macd_col;
    cell.macd_col_dir = result.direction;
    cell.macd_cross = result.crossover;
    cell.macd_cross_signed = result.macd_col < 0 ? checked16(-result.crossover) : result.crossover;
}
