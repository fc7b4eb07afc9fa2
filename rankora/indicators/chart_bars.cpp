/*
 * Cuts the last bars of a loaded history into per-bar arrays for one symbol, where entry i belongs
 * to bar first + i, and parks them in the run's tables. The average, stop and channel arrays are
 * zero-filled first and overwritten only where a value can be formed, so a bar without one reads
 * 0. The stop levels arrive ready made, so the trailing stop has to run before computeChartBars.
 */
#include "rankora/indicators/chart_bars.h"

#include <algorithm>
#include <utility>

#include "common/calendar.h"
#include "rankora/indicators/average_track.h"
#include "rankora/indicators/price_channel.h"

namespace {

// The date of a bar as YYYY-MM-DD; a date of any other shape (a year past 9999) reads
// 0000-00-00, so that every bar keeps its ten characters.
std::string chartDate(const std::string& date_text) {
    std::string date = isoDateText(date_text);
    bool plain = date.size() == 10 && date[4] == '-' && date[7] == '-';
    for (size_t i = 0; plain && i < date.size(); ++i)
        plain = i == 4 || i == 7 || (date[i] >= '0' && date[i] <= '9');
    return plain ? date : "0000-00-00";
}

}  // namespace

int16_t firstChartBar(const PriceHistory& history) {
    // Bar 1 is the earliest, so a history of at most kChartBars bars is shown whole; an empty one
    // also gives 1, which lies past its last bar.
    return int16_t(std::max(1, history.last_bar - kChartBars + 1));
}

ChartBars computeChartBars(const PriceHistory& history, const IndicatorSettings& settings,
                           int16_t sort_column, const StopTrail& trail) {
    ChartBars bars;
    const int16_t first = firstChartBar(history);
    const int16_t last = history.last_bar;
    if (last < first) return bars;
    const size_t count = size_t(last - first + 1);
    bars.dates.reserve(count * 10);
    bars.close.reserve(count);
    bars.average.assign(count, 0.0f);
    bars.stop.assign(count, 0.0f);
    bars.long_side.assign(count, 0);
    bars.channel_high.assign(count, 0.0f);
    bars.channel_low.assign(count, 0.0f);

    for (int b = first; b <= last; ++b) {
        bars.dates += chartDate(history.bar_date[b]);
        bars.close.push_back(history.bar_close[b]);
    }

    if (sort_column >= 1 && sort_column <= settings.columns.upper()) {
        const ColumnSpec& column = settings.columns[sort_column];
        // The product is compared as a long, so one too large for 16 bits fails the test against
        // last instead of wrapping; past the test it fits int16_t.
        long period = long(column.period_bars) * long(column.days_per_bar);
        if (period >= 1 && period <= last && column.ma_type >= 0 && column.ma_type <= 2) {
            AverageTrack track;
            // No full window of closes ends earlier: with period 50 the first average stands at
            // bar 50, over bars 1 to 50.
            for (int b = std::max<int>(first, int(period)); b <= last; ++b) {
                int16_t n = int16_t(period);
                bars.average[size_t(b - first)] = trackedAverage(
                    track, column.ma_type, n, column.multiplier, history.bar_close, int16_t(b));
            }
        }
    }

    for (size_t i = 0; i < trail.bar.size(); ++i) {
        int b = trail.bar[i];
        if (b < first || b > last) continue;
        bars.stop[size_t(b - first)] = trail.level[i];
        bars.long_side[size_t(b - first)] = trail.long_side[i];
    }

    // A channel that would reach bar 0, which holds no price, is left out.
    const int16_t n = settings.channel_period_a;
    if (n >= 1) {
        // With n = 20 the first channel stands at bar 21 and covers bars 1 to 20.
        for (int b = std::max<int>(first, n + 1); b <= last; ++b) {
            PriceChannel channel = priceChannel(history, int16_t(b), n, settings.channel_price);
            bars.channel_high[size_t(b - first)] = channel.high;
            bars.channel_low[size_t(b - first)] = channel.low;
        }
    }
    return bars;
}

void storeChartBars(RunTables& tables, int16_t sym, ChartBars bars) {
    if (sym >= 1 && sym <= tables.charts.upper()) tables.charts[sym] = std::move(bars);
}

bool keepsCharts(const RunTables& tables) {
    return tables.charts.upper() >= 1;
}
