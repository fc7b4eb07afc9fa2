/*
 * Measures the last close against the highest and the lowest close of a window ending at that bar.
 * The window is first fitted to the history; the value searches then give the extremes for the
 * percents and the position, and separate dated searches give the ages and dates. The result is a
 * plain struct that storeCloseRange copies into the symbol's row.
 */
#include "rankora/indicators/close_range.h"

#include <string>

#include "common/arith.h"
#include "common/calendar.h"
#include "rankora/indicators/window_search.h"

namespace {

// (close - extreme) / extreme x 100; 10.0 against an extreme of 0.
float percentFrom(float close, float extreme) {
    if (extreme == 0) return 10.0f;
    return float((double(close) - double(extreme)) / double(extreme) * 100);
}

// A search that found no bar has no date: its number is 0.
double dateOf(const std::string& text) {
    return text.empty() ? 0.0 : dateNumberDouble(text);
}

}  // namespace

int16_t rangeWindow(int16_t range_months, int16_t last_bar) {
    int16_t w = checked16(21LL * range_months);
    for (;;) {
        // Six months over 100 bars: 126 drops to 105, then to 84, which fits.
        if (w > last_bar) w = checked16(w - 21);
        if (w <= last_bar) break;
        if (w < 21) w = 21;
        // Stopping here keeps a window of several months from falling to 0: three months over 15
        // bars go 63, 42, 21 and end at 21.
        if (w == 21) break;
    }
    return w;
}

CloseRangeResult computeCloseRange(ConsoleOut& out, const PriceHistory& history,
                                   const IndicatorSettings& settings) {
    const Series& close = history.bar_close;
    const int16_t last_bar = history.last_bar;
    const float last_close = close[last_bar];
    CloseRangeResult result;

    int16_t w = rangeWindow(settings.range_months, last_bar);
    float hh = highestValue(w, close, last_bar);
    result.hh_pct = percentFrom(last_close, hh);
    result.range_bars = w;
    float ll = lowestValue(w, close, last_bar);
    result.ll_pct = percentFrom(last_close, ll);

    std::string hh_text =
        highestWithDate(out, w, close, history.bar_date, last_bar, result.bars_since_hh);
    std::string ll_text =
        lowestWithDate(out, w, close, history.bar_date, last_bar, result.bars_since_ll);
    result.ll_date = dateOf(ll_text);
    result.hh_date = dateOf(hh_text);

    float range = float(double(hh) - double(ll));
    // A last close of 110 between 80 and 120 gives 30 / 40 = 0.75, stored as 75. The flat value
    // 10.0 becomes 1000, outside the 0 to 100 of a range with width.
    float position = range == 0 ? 10.0f : float((double(last_close) - double(ll)) / double(range));
    result.range_pos = toInt16(double(position) * 100);
    return result;
}

void storeCloseRange(RunTables& tables, int16_t sym, const CloseRangeResult& result) {
    SymbolResults& symbol = tables.symbols[sym];
    symbol.range_bars = result.range_bars;
    symbol.hh_pct = result.hh_pct;
    symbol.ll_pct = result.ll_pct;
    symbol.range_pos = result.range_pos;
    symbol.bars_since_hh = result.bars_since_hh;
    symbol.bars_since_ll = result.bars_since_ll;
    symbol.hh_date = result.hh_date;
    symbol.ll_date = result.ll_date;
}
