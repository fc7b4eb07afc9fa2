#include "rankora/indicators/weighted_trend.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/arith.h"
#include "rankora/console/console_helpers.h"
#include "rankora/indicators/average_track.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"

namespace {

int signOf(float x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// A grouped-bar value; grouped bars before grouped bar 0 do not exist and count as 0.
float groupedValue(const Series& series, int g) {
    return g < 0 ? 0.0f : series[g];
}

// Blanks that make one- and two-digit values end in the same column: width less the number
// of integer digits the value will show with `decimals` places, none when that is below 1.
void alignmentBlanks(ConsoleOut& out, float x, int width, int16_t decimals) {
    double margin = double(fittedMargin(decimals));
    double size = std::fabs(double(x));
    int digits = size < 9 + margin ? 1 : (size < 99 + margin ? 2 : 3);
    if (width - digits >= 1) blanks(out, width - digits);
}

const char* kindText(int16_t kind) {
    switch (kind) {
        case 0:
            return ",EWMA";
        case 1:
            return ",EMA";
        case 2:
            return ",SWMA";
        default:
            return nullptr;
    }
}

// The grouped bars of DPB days (1 or more) in the fast form, while day last_bar - s x DPB lies
// after day SMOOTHING (0 or more); no day reached lies below -DPB, so none overflows.
int16_t fastGroupedCount(int16_t last_bar, int16_t dpb, int16_t smoothing) {
    int whole = last_bar - smoothing - 1 < 0 ? 0 : (last_bar - smoothing - 1) / dpb;
    return int16_t(std::min<int>(whole, last_bar));
}

// The grouped-bar series of grouped bars (1 or more) of DPB days (1 or more) after day
// `start`, which lies after day n - 1 (n the smoothing, 1 or more): the smoothing average of
// every boundary day, each the rounded sum sma forms; the changes are chained afterwards.
void formGroupedBars(const Series& close, int16_t n, int16_t start, int16_t dpb, int16_t grouped,
                     GroupedBars& bars) {
    bars.ready = true;
    bars.grouped = grouped;
    bars.days_per_bar = dpb;
    bars.smoothing = n;
    bars.start = start;
    bars.zero_start = false;
    bars.change = 0;
    // Indices 0 to grouped + 1, as Series::size(grouped + 1) gives them; the chain writes
    // 1 to grouped, and a buffer kept from an earlier symbol is not cleared first.
    for (Series* series : {&bars.close, &bars.roc, &bars.cum_roc}) {
        series->items.resize(size_t(grouped) + 2);
        series->items[0] = series->items[size_t(grouped) + 1] = 0;
    }
    // The sums of all boundary days grow together, each adding its window's days oldest
    // first.
    bars.averages.assign(size_t(grouped) + 1, 0.0f);
    float* sum = bars.averages.data();
    const float* c = close.items.data() + (start - n + 1);
    for (int k = 0; k < n; ++k, ++c) {
        if (dpb == 1) {
            for (int i = 0; i <= grouped; ++i)
                sum[i] = float(double(sum[i]) + double(c[i]));
        } else {
            for (int i = 0; i <= grouped; ++i)
                sum[i] = float(double(sum[i]) + double(c[i * dpb]));
        }
    }
    for (int i = 0; i <= grouped; ++i)
        sum[i] = float(double(sum[i]) / double(n));
}

// The chained changes of formed grouped bars, up to four columns side by side: each chain
// waits on its own last value only. A chain stops at a grouped bar whose starting average is
// 0, and the rest of its series is left 0.
void chainGroupedBars(const Series& close, GroupedBars* const* lanes, size_t count) {
    constexpr size_t kLanes = 4;
    for (size_t first = 0; first < count; first += kLanes) {
        const size_t width = std::min(kLanes, count - first);
        const float* average[kLanes];
        float* roc[kLanes];
        float* cum_roc[kLanes];
        int last[kLanes];  // the last grouped bar chained
        float cumulative[kLanes], change[kLanes];
        int most = 0;
        for (size_t l = 0; l < width; ++l) {
            GroupedBars& bars = *lanes[first + l];
            average[l] = bars.averages.data();
            roc[l] = bars.roc.items.data();
            cum_roc[l] = bars.cum_roc.items.data();
            last[l] = bars.grouped;
            cumulative[l] = change[l] = 0;
            most = std::max(most, last[l]);
        }
        for (int g = 1; g <= most; ++g) {
            for (size_t l = 0; l < width; ++l) {
                if (g > last[l]) continue;
                const float average_start = average[l][g - 1], average_end = average[l][g];
                if (average_start == 0) {
                    lanes[first + l]->zero_start = true;
                    last[l] = g - 1;
                    continue;
                }
                change[l] = float(double(average_end) / double(average_start) - 1);
                const float next = float((double(change[l]) + 1) * (double(cumulative[l]) + 1) - 1);
                cum_roc[l][g] = float(double(next) * 100);
                roc[l][g] = float(double(change[l]) * 100);
                cumulative[l] = next;
            }
        }
        const float* c = close.items.data();
        for (size_t l = 0; l < width; ++l) {
            GroupedBars& bars = *lanes[first + l];
            bars.change = change[l];
            float* out_close = bars.close.items.data();
            for (int g = 1; g <= last[l]; ++g)
                out_close[g] = c[bars.start + g * bars.days_per_bar];
            for (Series* series : {&bars.close, &bars.roc, &bars.cum_roc})
                std::fill(series->items.begin() + last[l] + 1, series->items.end(), 0.0f);
        }
    }
}

// The line of a grouped bar whose starting smoothing average is 0, then the pace pause.
void writeZeroAverageLine(ConsoleOut& out) {
    writeText(out, " DTI ROC2 = 0");
    lineEnd(out);
    pace(out);
}

// A 16-bit product or sum formed in a wider type, or -1 when it does not fit.
long fitting16(long value) {
    return value < -32768 || value > 32767 ? -1 : value;
}

}  // namespace

TrendResult computeWeightedTrend(ConsoleOut& out, const PriceHistory& history,
                                 const IndicatorSettings& settings, ColumnSpec& column,
                                 AverageTracks* tracks, SymbolGroupedBars* kept_bars, int col) {
    const Series& close = history.bar_close;
    const int16_t last_bar = history.last_bar;
    const int16_t dpb = column.days_per_bar;
    const float m = column.multiplier;
    const int16_t kind = column.ma_type;

    // Too little history for PERIOD_BARS + 1 grouped bars: nothing is computed or shown.
    int16_t needed = checked16(checked16(dpb * checked16(column.period_bars + 1)) + 1);
    if (last_bar < needed) return {};
    int16_t column_period = checked16(column.period_bars * dpb);

    // Whole grouped bars, counted back from the last day, whose first day still lies after
    // day SMOOTHING, so that every grouped-bar boundary has a full smoothing average.
    int16_t grouped = 0;
    if (kernelForm() == KernelForm::fast && dpb >= 1 && column.smoothing >= 0) {
        grouped = fastGroupedCount(last_bar, dpb, column.smoothing);
    } else {
        int16_t k = last_bar;
        for (int step = 0; step < last_bar; ++step) {
            k = checked16(k - dpb);
            if (column.smoothing >= k) break;
            ++grouped;
        }
    }

    if (grouped < column.period_bars) {
        bell(out);
        tabTo(out, 9);
        writeNumber(out, column_period);
        writeText(out, " NEED MORE PRICE HISTORY 2, ");
        writeNumber(out, checked16(checked16(column.period_bars - grouped) * dpb));
        writeText(out, "MORE BARS");
        lineEnd(out);
        pace(out);
        return {};
    }

    // The grouped-bar series, 0 to grouped + 1; elements 0 and grouped + 1 stay 0.
    int16_t start = checked16(last_bar - checked16(dpb * grouped));  // day before grouped bar 1
    float change = 0;  // per-bar change of the smoothing average, as a fraction
    const bool fast = kernelForm() == KernelForm::fast;
    GroupedBars own;
    const GroupedBars* formed = &own;
    AverageTracks own_grouped_tracks;
    AverageTracks* grouped_pool = &own_grouped_tracks;
    if (fast && grouped >= 1 && dpb >= 1 && column.smoothing >= 0 && last_bar <= close.upper()) {
        // The first smoothing average raises a smoothing of 0 to 1.
        const int16_t n = column.smoothing < 1 ? int16_t(1) : column.smoothing;
        GroupedBars* kept =
            kept_bars != nullptr && col >= 0 && size_t(col) < kept_bars->columns.size()
                ? &kept_bars->columns[size_t(col)]
                : nullptr;
        if (kept != nullptr && kept->ready && kept->grouped == grouped &&
            kept->days_per_bar == dpb && kept->smoothing == n && kept->start == start) {
            formed = kept;
            grouped_pool = &kept_bars->tracks;
        } else {
            formGroupedBars(close, n, start, dpb, grouped, own);
            GroupedBars* lane = &own;
            chainGroupedBars(close, &lane, 1);
        }
        column.smoothing = n;
        if (formed->zero_start) {
            writeZeroAverageLine(out);
            return {};
        }
        change = formed->change;
    } else {
        own.close.size(grouped + 1);
        own.roc.size(grouped + 1);
        own.cum_roc.size(grouped + 1);
        float cumulative = 0;
        float previous_end = 0;  // the average at the end of the grouped bar before
        for (int g = 1; g <= grouped; ++g) {
            int16_t end = checked16(start + dpb);
            float average_end = sma(column.smoothing, close, end);
            // A grouped bar starts on the last day of the one before: the fast form keeps
            // that average.
            float average_start =
                fast && g > 1 ? previous_end : sma(column.smoothing, close, start);
            previous_end = average_end;
            if (average_start == 0) {
                writeZeroAverageLine(out);
                return {};
            }
            change = float(double(average_end) / double(average_start) - 1);
            float next = float((double(change) + 1) * (double(cumulative) + 1) - 1);
            own.cum_roc[g] = float(double(next) * 100);
            own.close[g] = close[end];
            own.roc[g] = float(double(change) * 100);
            cumulative = next;
            start = end;
        }
    }
    const Series& gb_close = formed->close;
    const Series& gb_roc = formed->roc;
    const Series& gb_cum_roc = formed->cum_roc;

    // MA_W at each of the last H grouped bars; R and the daily averages D0 and D2 keep the
    // values of the last pass.
    const bool on_cumulative = settings.ma_w_data == 1;
    const Series& x = on_cumulative ? gb_cum_roc : gb_close;
    const int16_t h = column.h_period;
    Series ma_w_history;
    ma_w_history.size(std::max<int>(h, 0) + 1);
    bool short_history = false;
    float r = change;  // an empty history leaves the last per-bar change
    float d0 = 0, d2 = 0;
    AverageTrack own_close_track;
    AverageTrack& close_track =
        tracks != nullptr ? trackFor(*tracks, kind, column_period, m, close) : own_close_track;
    // The averages of the grouped closes (or cumulative changes) and of the grouped changes:
    // in the fast form their ema_k recursions run side by side first.
    AverageTracks& grouped_tracks = *grouped_pool;
    keepTrack(grouped_tracks, kind, column.period_bars, m, x, grouped);
    keepTrack(grouped_tracks, kind, column.period_bars, m, gb_roc, grouped);
    advanceTogether(grouped_tracks, grouped);
    AverageTrack& x_track = trackFor(grouped_tracks, kind, column.period_bars, m, x);
    AverageTrack& roc_track = trackFor(grouped_tracks, kind, column.period_bars, m, gb_roc);
    for (int v = 1; v <= h; ++v) {
        int g = grouped - h + v;
        if (g < column.period_bars) short_history = true;
        float a = trackedAverage(x_track, kind, column.period_bars, m, x, int16_t(g));
        double xg = groupedValue(x, g);
        if (on_cumulative)
            ma_w_history[v] = float(xg - double(a));
        else
            ma_w_history[v] = a != 0 ? float((xg / double(a) - 1) * 100) : 0.0f;
        r = trackedAverage(roc_track, kind, column.period_bars, m, gb_roc, int16_t(g));
        // The daily averages are the same on every pass: the fast form keeps the first.
        if (v == 1 || kernelForm() == KernelForm::plain) {
            d0 = trackedAverage(close_track, kind, column_period, m, close, last_bar);
            d2 =
                trackedAverage(close_track, kind, column_period, m, close, checked16(last_bar - 2));
        }
    }

    TrendResult result;
    result.computed = true;
    result.trend_mark = double(d0) - double(d2) >= 0 ? 1 : -1;

    // MA_W at the last grouped bar against the mean of its history.
    float deviation = 0;
    if (h >= 0) deviation = sma_deviation(column.h_period, ma_w_history, h);
    if (short_history) deviation = 0;
    result.short_history = short_history;
    result.history_deviation = deviation;

    result.ma_w = h >= 0 ? ma_w_history[h] : 0.0f;
    result.signal_code = result.ma_w >= 0 ? 1 : -1;
    if (column_period == 1) result.signal_code = -100;

    // Crossover count: how far back (X - average) keeps the sign it has at the last
    // grouped bar; a difference of exactly 0 is a sign of its own.
    int16_t limit = std::min<int16_t>(grouped, 999);
    int j = grouped;
    int previous_sign = 0;
    // The fast form tells the sign against an ewma or swma by its estimate where it can: each value
    // is a sum of PERIOD_BARS rounded terms, formed anew at every grouped bar.
    std::optional<AverageEstimate> estimate;
    if (kernelForm() == KernelForm::fast && (kind == 0 || kind == 2) && column.period_bars >= 1 &&
        column.period_bars <= grouped) {
        estimate = kind == 0 ? AverageEstimate::ofEwma(x_track, column.period_bars, x)
                             : AverageEstimate::ofSwma(column.period_bars, x);
        if (!estimate->usable()) estimate.reset();
    }
    for (; j >= grouped - limit; --j) {
        int sign = estimate ? signAgainstEstimate(*estimate, x[j], j) : 0;
        if (sign == 0) {
            float a = trackedAverage(x_track, kind, column.period_bars, m, x, int16_t(j));
            sign = signOf(float(double(x[j]) - double(a)));
        }
        if (j != grouped && sign != previous_sign) break;
        previous_sign = sign;
    }
    result.crossover_count = checked16(grouped - j - 1);

    if (settings.roc_total == 1)
        result.roc_w = float(double(column.period_bars) * double(r));
    else
        result.roc_w = float(divide(double(settings.avg_days), double(dpb)) * double(r));

    result.column_period = column_period;
    if (settings.quiet == 0) writeTrendLine(out, column, settings.roc_total, result);
    return result;
}

void prepareGroupedBars(const PriceHistory& history, const IndicatorSettings& settings,
                        SymbolGroupedBars& bars) {
    // The buffers of the columns stay for the next symbol.
    for (GroupedBars& column : bars.columns)
        column.ready = false;
    bars.tracks.kept.clear();
    if (kernelForm() != KernelForm::fast) return;
    const Series& close = history.bar_close;
    const int16_t last_bar = history.last_bar;
    if (last_bar > close.upper()) return;
    const size_t count = size_t(std::max<int>(settings.column_count, 0)) + 1;
    if (bars.columns.size() < count) bars.columns.resize(count);
    std::vector<GroupedBars*> lanes;
    for (int col = 1; col <= settings.column_count; ++col) {
        const ColumnSpec& column = settings.columns[col];
        if (column.period_bars == 0) break;
        const int16_t dpb = column.days_per_bar;
        if (dpb < 1 || column.smoothing < 0) continue;
        // As the column finds them, without its errors: a column whose counts do not fit in 16
        // bits is left to form its own.
        const long bars_plus_one = fitting16(long(column.period_bars) + 1);
        const long days = bars_plus_one < 0 ? -1 : fitting16(long(dpb) * bars_plus_one);
        const long needed = days < 0 ? -1 : fitting16(days + 1);
        if (needed < 0 || last_bar < needed) continue;
        if (fitting16(long(column.period_bars) * long(dpb)) < 0) continue;
        const int16_t grouped = fastGroupedCount(last_bar, dpb, column.smoothing);
        if (grouped < column.period_bars || grouped < 1) continue;
        const int16_t start = int16_t(last_bar - dpb * grouped);
        const int16_t n = column.smoothing < 1 ? int16_t(1) : column.smoothing;
        formGroupedBars(close, n, start, dpb, grouped, bars.columns[size_t(col)]);
        lanes.push_back(&bars.columns[size_t(col)]);
    }
    // Chains of about the same length go together.
    std::stable_sort(lanes.begin(), lanes.end(), [](const GroupedBars* a, const GroupedBars* b) {
        return a->grouped > b->grouped;
    });
    chainGroupedBars(close, lanes.data(), lanes.size());
    // The ema_k averages of the grouped closes (or cumulative changes) and of the grouped
    // changes of every column, side by side.
    for (int col = 1; col <= settings.column_count; ++col) {
        if (settings.columns[col].period_bars == 0) break;
        GroupedBars& formed = bars.columns[size_t(col)];
        const ColumnSpec& column = settings.columns[col];
        if (!formed.ready || formed.zero_start || column.ma_type != 1) continue;
        const Series& x = settings.ma_w_data == 1 ? formed.cum_roc : formed.close;
        keepTrack(bars.tracks, 1, column.period_bars, column.multiplier, x, formed.grouped);
        keepTrack(bars.tracks, 1, column.period_bars, column.multiplier, formed.roc,
                  formed.grouped);
    }
    advanceToSeriesEnds(bars.tracks);
}

void writeTrendLine(ConsoleOut& out, const ColumnSpec& column, int16_t roc_total,
                    const TrendResult& result) {
    using platform::Colour;
    writeText(out, "  TREND_IND(");
    writeFittedCount(out, column.period_bars);
    writeText(out, ",");
    writeFittedCount(out, column.days_per_bar);
    writeText(out, ",");
    writeFittedSigned(out, column.multiplier, 2, 0);
    if (const char* kind = kindText(column.ma_type)) {
        writeText(out, kind);
        writeFittedCount(out, result.column_period);
    }
    writeText(out, ")");

    tabTo(out, 32);
    writeText(out, "MA=");
    valueColour(out, result.ma_w, 0);
    alignmentBlanks(out, result.ma_w, 2, 1);
    writeFittedSigned(out, result.ma_w, 1, 1);
    setColour(out, Colour::normal);

    writeText(out, "%, H(");
    writeFittedCount(out, column.h_period);
    writeText(out, ")=");
    if (result.short_history) {
        writeText(out, " ----");
    } else {
        alignmentBlanks(out, result.history_deviation, 2, 1);
        valueColour(out, result.history_deviation, 0);
        writeFittedSigned(out, result.history_deviation, 1, 1);
        setColour(out, Colour::normal);
    }

    setColour(out, Colour::normal);
    writeText(out, roc_total == 1 ? ", WGT_ROC=" : ", WGT_ROC_A=");
    valueColour(out, result.roc_w, 0);
    alignmentBlanks(out, result.roc_w, 2, 2);
    writeFittedSigned(out, result.roc_w, 2, 1);
    setColour(out, Colour::normal);
    writeText(out, "% ");

    if (result.column_period == 1) {
        writeText(out, "___");
    } else if (result.ma_w >= 0) {
        setColour(out, Colour::rise);
        writeText(out, "BUY");
    } else {
        setColour(out, Colour::fall);
        writeText(out, "SEL");
    }
    bool up = result.trend_mark == 1;
    setColour(out, up ? Colour::rise : Colour::fall);
    writeText(out, up ? "+" : "-");
    lineEnd(out);
    setColour(out, Colour::normal);
    pace(out);
}

void storeWeightedTrend(RunTables& tables, ColumnSpec& column, int16_t sym, int16_t col,
                        const TrendResult& result) {
    std::string marks;
    if (result.signal_code == 1) marks += 'B';
    if (result.signal_code == -1) marks += 'S';
    if (result.signal_code == -100) marks += '_';
    if (result.trend_mark == 1) marks += '+';
    if (result.trend_mark == -1) marks += '-';
    tables.symbol_text.at(sym, col + 3) = marks;

    CellResults& cell = tables.cells.at(sym, col);
    cell.roc_w = result.roc_w;
    cell.ma_w = result.ma_w;
    cell.ma_w_cross = result.crossover_count;
    cell.ma_w_cross_signed =
        result.ma_w < 0 ? checked16(-result.crossover_count) : result.crossover_count;
    cell.trend_dir = result.trend_mark;

    if (!result.computed) return;
    const std::string& category = tables.symbol_text.at(sym, 3);
    if (!category.empty() && category.back() == '-') {
        column.excluded_count = checked16(column.excluded_count + 1);
        if (col != 1) return;
        for (int i = 1; i < tables.not_included_next; ++i)
            if (tables.not_included[i] == category) return;
        if (tables.not_included_next <= 7) {
            tables.not_included[tables.not_included_next] = category;
            tables.not_included_next = checked16(tables.not_included_next + 1);
        }
        return;
    }
    if (result.signal_code == 1) column.buy_count = checked16(column.buy_count + 1);
    if (result.signal_code == -1) column.sell_count = checked16(column.sell_count + 1);
}
