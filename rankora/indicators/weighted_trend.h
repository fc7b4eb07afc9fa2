// The weighted trend of a column: the days of the history are grouped from the last day
// backwards into grouped bars of DAYS_PER_BAR days; ROC_W is the column's moving average of
// the per-bar change of the SMOOTHING-day average of close, MA_W the percent by which the
// latest grouped-bar close stands above the moving average of the grouped-bar closes (or,
// on CUMM ROC data, the cumulative change minus its average). BUY means MA_W >= 0.
#pragma once

#include <cstdint>
#include <vector>

#include "common/text_out.h"
#include "rankora/indicators/average_track.h"
#include "rankora/tables/run_tables.h"

struct TrendResult {
    // False when the history was too short or a smoothing average was 0: every value is 0
    // and the symbol counts in no tally of the column.
    bool computed = false;
    float roc_w = 0;
    float ma_w = 0;
    int16_t crossover_count = 0;  // grouped bars since MA_W last changed sign, minus 1
    int16_t trend_mark = 0;       // 1 up, -1 down, 0 not computed
    int16_t signal_code = 0;      // 1 BUY, -1 SELL, -100 none (column period 1), 0 not computed
    bool short_history = false;   // the MA_W history reaches before PERIOD_BARS grouped bars
    float history_deviation = 0;  // MA_W minus the mean of its history; 0 when short
    int16_t column_period = 0;    // PERIOD_BARS x DAYS_PER_BAR as used (raised to 1 if below)
};

// The grouped-bar series of one column, formed for every column of a symbol before the
// columns are computed (the fast form), with what they were formed for.
struct GroupedBars {
    bool ready = false;
    int16_t grouped = 0, days_per_bar = 0, smoothing = 0, start = 0;
    bool zero_start = false;      // a grouped bar whose starting smoothing average is 0
    float change = 0;             // the last per-bar change, as a fraction
    std::vector<float> averages;  // the smoothing average at every boundary day
    Series close, roc, cum_roc;
};

// The grouped bars of a symbol's columns (by column number) and the ema_k tracks of their
// averages.
struct SymbolGroupedBars {
    std::vector<GroupedBars> columns;
    AverageTracks tracks;
};

// In the fast form: the grouped bars of every column whose counts fit, their changes chained
// side by side, and the ema_k recursions of their averages run side by side. The column
// itself checks that they were formed for what it finds and forms its own otherwise.
void prepareGroupedBars(const PriceHistory& history, const IndicatorSettings& settings,
                        SymbolGroupedBars& bars);

// Computes the weighted trend of the symbol in `history` (evaluated at its last bar) for one
// column. The column is changed in place where an averaging raises a period below 1 to 1
// (PERIOD_BARS, SMOOTHING, H_PERIOD). Writes the bell and the NEED MORE PRICE HISTORY line
// when there are fewer grouped bars than PERIOD_BARS, " DTI ROC2 = 0" when a smoothing
// average is 0, and, when settings.quiet is 0, the TREND_IND line; each line is followed by
// the pace pause.
//
// H_PERIOD larger than the number of grouped bars reaches before grouped bar 0: the missing
// grouped bars count as 0. H_PERIOD 0 leaves the history empty: MA_W is 0, ROC_W is formed
// from the last per-bar change as a fraction and the trend mark is 1; H_PERIOD below 0 is
// treated the same way, except that it is left as it is. MA_TYPE other than 0, 1 and 2 has no
// averages: every average is 0, and the TREND_IND line shows no kind and period.
// With `tracks` the daily averages are taken from the tracks kept there, with `bars` the
// grouped bars prepared for column `col`.
TrendResult computeWeightedTrend(ConsoleOut& out, const PriceHistory& history,
                                 const IndicatorSettings& settings, ColumnSpec& column,
                                 AverageTracks* tracks = nullptr, SymbolGroupedBars* bars = nullptr,
                                 int col = 0);

// The TREND_IND line of a computed column, with its colours, then the pace pause.
void writeTrendLine(ConsoleOut& out, const ColumnSpec& column, int16_t roc_total,
                    const TrendResult& result);

// Stores the results of symbol `sym` in column `col`: the signal text ("B", "S" or "_" and
// "+" or "-") in symbol_text(sym, col + 3), the ResultMatrix cells, and the column's tallies.
// A symbol whose CATEGORY (symbol_text(sym, 3)) ends in "-" counts as excluded instead of
// BUY or SELL; in column 1 its category joins the not_included list (7 distinct texts at
// most). A result that was not computed counts in no tally.
void storeWeightedTrend(RunTables& tables, ColumnSpec& column, int16_t sym, int16_t col,
                        const TrendResult& result);
