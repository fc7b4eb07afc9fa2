/*
 * Prints the closing part of the report as a straight run of lines: the code key, the averaging
 * and period settings, the stop settings, the buy and sell totals, the exclusions and the
 * reminders. writeReportLegend calls one writer per section, and the order of its calls is the
 * order on the page. The settings and tables are only read; the layout supplies the old-data count
 * and takes the texts of averagingLabel. Columns are numbered from 1 in settings.columns, while
 * the label tables hold the same column 3 places further on.
 */
#include "rankora/report/report_legend.h"

#include <cmath>

#include "common/arith.h"
#include "common/number_text.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/report/report_header.h"

namespace {

// The last slot of the list of excluded categories.
constexpr int kLastExcludedSlot = 7;

// R: how the ROC_W values of the columns are averaged.
std::string rocAveragingText(const IndicatorSettings& settings) {
    // With avg_days 5, for example, any roc_total but 1 gives ", (BAR AVG, WEEKLYIZED)".
    if (settings.roc_total == 1) return ", (TOTAL)";
    return ", (BAR AVG, " + averagingDaysText(settings.avg_days) + ")";
}

int16_t columnPeriod(const ColumnSpec& column) {
    // The product is formed in int so that checked16 gets the full value: 200 bars of 200 days are
    // 40000, past the 16-bit limit of 32767.
    return checked16(int(column.period_bars) * column.days_per_bar);
}

void writeLine(ReportOut& out, const std::string& text) {
    writeText(out, text);
    lineEnd(out);
}

void writeCodeLines(ReportOut& out, const ReportLayout& layout, const IndicatorSettings& settings) {
    // The bracketed lines share this tab. The first also carries old_count at its left edge, so
    // the count has to be final before this runs.
    int tab = layout.first_block_tab;
    writeText(out, "*=");
    writeText(out, trimmedNumberText(layout.old_count));
    tabTo(out, tab);
    writeLine(out, "[ COLUMNS ARE WEIGHTED ROC_W %" + rocAveragingText(settings) + " ]");
    tabTo(out, tab);
    writeLine(out, "[ B=BUY,  S=SELL,  +=UP TREND,  -=DWN TREND ]");
    tabTo(out, tab);
    writeText(out, "[ MA_W =WEIGHTED_MA % ");
    writeText(out, settings.ma_w_data == 1 ? "CUMM ROC" : "PRICE");
    writeLine(out, ",  MACD =MACD %,  STOC =STOCHASTIC ]");
    tabTo(out, tab);
    writeLine(out, "[ RGR =REGRESSION%,  SD =S.D. FROM RGR,  RF =RAFF CHANNEL ]");
    tabTo(out, tab);
    writeLine(out, "[ MFI =MONEY FLOW INDEX,  EFF =EFFICIENCY RATIO ]");
    lineEnd(out);
}

void writeSortedColumnLines(ReportOut& out, ReportLayout& layout, const RunState& run,
                            const IndicatorSettings& settings, const RunTables& tables) {
    const ColumnSpec& sorted = settings.columns[run.sort_column];
    averagingLabel(sorted.ma_type, sorted.multiplier, layout.kind_text, layout.multiplier_text);
    writeText(out, " WEIGHTED ROC_W %" + rocAveragingText(settings) +
                       " AND MA_W IN SORTED COLUMN USED: " + layout.kind_text + " WITH " +
                       layout.multiplier_text + " MULTIPLIER, ");
    writeNumber(out, sorted.days_per_bar);
    writeLine(out, "DAYS PER BAR");
    writeText(out, " WEIGHTED ROC_W % AND MA_W IN SORTED COLUMN USED: SMA(");
    writeFittedCount(out, tables.col_smoothing_tab[run.sort_column + 3]);
    writeLine(out, ") SMOOTHED DATA");
    writeLine(out, std::string(" MA_W USED: ") +
                       (settings.ma_w_data == 1 ? "CUMM ROC DATA" : "PRICE DATA"));
}

void writeMacdLines(ReportOut& out, const IndicatorSettings& settings) {
    writeLine(out, std::string(" MACD MOVING AVERAGE USED: ") +
                       (settings.macd_col_kind == 0 ? "EWMA" : "EMA") + " WITH " +
                       macdMultiplierText(settings.macd_col_kind, settings.macd_col_multiplier) +
                       " MULTIPLIER");
    writeText(out, " MACD PERIODS IN COLUMNS: ");
    // Runs through all column_count columns, including those after a PERIOD_BARS of 0, where
    // writeTotals stops.
    for (int c = 1; c <= settings.column_count; ++c) {
        const ColumnSpec& column = settings.columns[c];
        int16_t period = columnPeriod(column);
        if (period < 1) period = 1;
        // Ten bars of 5 days give period 50, and a factor of 0.5 makes the pair (25,50). A product
        // below 1 is raised to 1.
        int16_t fast = toInt16(double(period) * double(settings.macd_fast_factor));
        if (fast < 1) fast = 1;
        // Factor 0 means the column carries its own fast period. This comes after the lower limit,
        // so that period is printed as stored, even below 1.
        if (settings.macd_fast_factor == 0) fast = column.macd_fast_period;
        writeText(out, "(");
        writeFittedCount(out, fast);
        writeText(out, ",");
        writeFittedCount(out, period);
        writeText(out, "), ");
    }
    lineEnd(out);
}

// Lists of the columns whose period is not 1.
void writePeriodLists(ReportOut& out, const IndicatorSettings& settings) {
    writeText(out, " STOC PERIODS IN COLUMNS: ");
    for (int c = 1; c <= settings.column_count; ++c) {
        const ColumnSpec& column = settings.columns[c];
        int16_t period = columnPeriod(column);
        // Only a period of exactly 1 is left out. A column with PERIOD_BARS 0 has period 0 and is
        // still listed, unlike in writeMacdLines, where it appears as 1.
        if (period == 1) continue;
        writeText(out, "(");
        writeFittedCount(out, period);
        writeText(out, ",");
        writeFittedCount(out, column.stoc_period_2);
        writeText(out, ",");
        writeFittedCount(out, column.stoc_period_3);
        writeText(out, "), ");
    }
    lineEnd(out);
    writeText(out, " RSI, EFF, ROC, MFI & DMI SIGNAL LINE PERIODS IN COLUMNS: ");
    for (int c = 1; c <= settings.column_count; ++c) {
        const ColumnSpec& column = settings.columns[c];
        int16_t period = columnPeriod(column);
        if (period == 1) continue;
        writeText(out, "(");
        writeFittedCount(out, period);
        writeText(out, ",");
        writeFittedCount(out, column.signal_period);
        writeText(out, "), ");
    }
    lineEnd(out);
}

const char* lineUsed(int16_t use_signal_line) {
    return use_signal_line != 0 ? "SIGNAL LINE" : "INDICATOR LINE";
}

// The multiplier text of the averages' EWMA: the named multipliers, or "M= " and the
// trimmed number.
std::string averagesMultiplierText(float multiplier) {
    if (multiplier == 0.0f) return "SMA";
    // The f suffixes matter: 0.45 and 0.78 have no exact binary form, so a float setting would
    // never equal the double literals. 0.5 and 1.0 are exact either way.
    if (multiplier == 0.45f || multiplier == 0.5f) return "WILDER";
    if (multiplier == 0.78f || multiplier == 1.0f) return "EMA";
    if (multiplier == 1.5f) return "S&P_DTI";
    return "M= " + trimmedNumberText(multiplier);
}

// The multiplier text of the DMI's or the RSI's EWMA: fewer names, and "M= " followed by the
// number text with its sign position ("M=  .1").
std::string smoothingMultiplierText(float multiplier) {
    // 0.45, 0.78 and 1.5 have no names here, so 0.45 reads "M=  .45" where averagesMultiplierText
    // gives "WILDER".
    if (multiplier == 0.0f) return "SMA";
    if (multiplier == 0.5f) return "WILDER";
    if (multiplier == 1.0f) return "EMA";
    return "M= " + numberText(multiplier);
}

// The smoothing of the DMI or the RSI; a kind it does not know keeps the previous text.
void smoothingText(int16_t kind, float multiplier, std::string& text) {
    switch (kind) {
        case 0:
            text = "WILDER";
            break;
        case 1:
            text = "EMA";
            break;
        case 2:
            text = "SMA";
            break;
        // Only this kind looks at the multiplier: 0.5 gives "EWMA WITH WILDER", and the caller
        // adds " MULTIPLIER".
        case 3:
            text = "EWMA WITH " + smoothingMultiplierText(multiplier);
            break;
        default:
            break;
    }
}

void writeAveragingLines(ReportOut& out, const IndicatorSettings& settings) {
    const FixedList<int16_t, 5>& used = settings.use_signal_line;
    writeLine(out, std::string(" RSI USED: ") + lineUsed(used[1]) +
                       ",  EFF USED: " + lineUsed(used[2]) + ",  ROC USED: " + lineUsed(used[3]) +
                       ",  DMI USED: " + lineUsed(used[4]));
    // One text carries from each line to the next, for a setting none of them knows.
    std::string text = averagesMultiplierText(settings.ma_multiplier);
    writeLine(out, std::string(" BULL/BEAR & 4-200 MOVING AVERAGES USED: ") +
                       (settings.ma_kind == 0 ? "EWMA WITH " : "EMA WITH ") + text + " MULTIPLIER");
    // text still holds the averages' multiplier name here. With ma_multiplier 1.0 and a
    // dmi_smoothing of 4, the DMI line therefore reads "EMA MULTIPLIER"; changing the order of
    // these steps would change what such settings print.
    smoothingText(settings.dmi_smoothing, settings.dmi_multiplier, text);
    writeLine(out, " DMI USED: " + text + " MULTIPLIER");
    smoothingText(settings.rsi_smoothing, settings.rsi_multiplier, text);
    writeLine(out, " RSI USED: " + text + " MULTIPLIER");
    // Any channel_price other than 0 or 1 leaves the RSI smoothing text in place for this line.
    if (settings.channel_price == 1) text = "HI/LO";
    if (settings.channel_price == 0) text = "CLOSE";
    writeLine(out, " PRICE CHANNEL & STOC L/S USED: " + text + " PRICE");
    writeText(out, " DMI USED: ");
    if (settings.hilo_mode == 1) {
        writeText(out,
                  "LIMITED HIGH & LOW PRICE SHADOWS FROM OPEN & CLOSE PRICE BODY, WITH ATR(20) x ");
        writeFittedSigned(out, settings.shadow_atr_multiplier, 1, 0);
        writeLine(out, " MULTIPLIER");
    } else {
        writeLine(out, settings.hilo_mode == 2 ? "CLOSE PRICE" : "NORMAL HIGH & LOW PRICE");
    }
}

void writeStopSettingLines(ReportOut& out, const IndicatorSettings& settings) {
    writeText(out, " TRAILING STOP, CLOSE PRICE, SMOOTHING SMA PERIOD USED:");
    writeNumber(out, settings.ts_close_smoothing);
    lineEnd(out);
    writeText(out, " TRAILING STOP, VOLATILITY,  SMOOTHING SMA PERIOD USED:");
    writeNumber(out, settings.ts_vol_smoothing);
    lineEnd(out);
    writeText(out, " TRAILING STOP, LONG/SHORT SWITCH DELAY PERIOD USED:");
    writeNumber(out, settings.ts_switch_delay);
    lineEnd(out);
}

void writeTotalLine(ReportOut& out, int c, const ColumnSpec& column, const RunTables& tables) {
    // Column 1 is slot 4 of the label tables. The counts come from the ColumnSpec, while the
    // settings shown come from these tables.
    int i = c + 3;
    writePictured(out, " ##", c);
    writeText(out, " - ");
    writePictured(out, "###", tables.col_period_bars_tab[i]);
    writeText(out, ", ");
    writeFittedCount(out, tables.col_dpb_tab[i]);
    writeText(out, ",");
    writePictured(out, "##.##", tables.col_multiplier_tab[i]);
    writeText(out, ", ");
    writeFittedCount(out, tables.col_smoothing_tab[i]);
    writeText(out, ", ");
    writeText(out, tables.col_label_tab[i]);
    writeText(out, " :");
    tabTo(out, 39);
    writeText(out, "BUY= ");
    writePictured(out, "###", column.buy_count);
    writeText(out, ",");
    tabTo(out, 50);
    writeText(out, "SELL= ");
    writePictured(out, "###", column.sell_count);
    writeText(out, ",");
    tabTo(out, 62);
    writeText(out, "%>MA(");
    // Bars times days per bar, formed in int before the 16-bit check: 10 bars of 5 days print as
    // "%>MA(50)=".
    writeFittedCount(out, checked16(int(tables.col_period_bars_tab[i]) * tables.col_dpb_tab[i]));
    writeText(out, ")=");
    tabTo(out, 73);
    // Stays 0 when there are no signals, so such a line shows "___._%" followed by " **".
    float share = 0;
    if (int(column.buy_count) + column.sell_count == 0) {
        writeText(out, "___._%");
    } else {
        share = sharePercent(column.buy_count, column.sell_count);
        writePictured(out, "###.#%", share);
    }
    // The marks use the share after rounding: 1 buy and 3 sells give 25 and one star, 1 buy and 4
    // sells give 20 and two, and equal counts give 50 and none.
    if (share < 25) {
        writeText(out, " **");
    } else if (share < 50) {
        writeText(out, " *");
    }
    lineEnd(out);
}

void writeTotals(ReportOut& out, const IndicatorSettings& settings, const RunTables& tables) {
    lineEnd(out);
    writeLine(out,
              "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
              "- - -");
    lineEnd(out);
    writeLine(out, " BUY & SELL TOTALS (MA_W SIGN):");
    for (int c = 1; c <= settings.column_count; ++c) {
        const ColumnSpec& column = settings.columns[c];
        // The same stopping rule as activeColumnCount: columns after the first with PERIOD_BARS 0
        // get no totals line.
        if (column.period_bars == 0) break;
        writeTotalLine(out, c, column, tables);
    }
}

void writeReminders(ReportOut& out) {
    lineEnd(out);
    const char* const kReminders[] = {
        "[ COLUMNS: PERIOD_BARS, DAYS PER BAR, MULTIPLIER, SMOOTHING, MA(PERIOD_DAYS) ]",
        "[ EWMA  MULTIPLIER:  0.0=SMA,  0.45&0.50=WILDER,  0.78&1.0=EMA,  1.50=S&P_DTI ]",
        "[ EMA  K MULTIPLIER:  0.50-0.57=WILDER,  1.00=EMA,  1.50&1.55=S&P_DTI ]",
    };
    for (const char* reminder : kReminders) {
        tabTo(out, 5);
        writeLine(out, reminder);
    }
    lineEnd(out);
}

}  // namespace

float sharePercent(int16_t part, int16_t other) {
    // Summed in int, since two 16-bit counts can exceed 32767 together; the zero test guards the
    // division.
    int total = int(part) + other;
    if (total == 0) return 0;
    // Rounds in tenths of a percent: 1 and 2 give 333.33, plus 0.5 is 333.83, which intFloor cuts
    // to 333 tenths.
    return float(intFloor(double(part) / total * 1000 + 0.5) / 10);
}

std::string macdMultiplierText(int16_t kind, float multiplier) {
    // Kind 0 names 0.45 "WILDER"; the K names below start at 0.5, so the same 0.45 with another
    // kind falls through to " .45 K".
    if (kind == 0) {
        if (multiplier == 0.0f) return "SMA";
        if (multiplier == 0.45f || multiplier == 0.5f) return "WILDER";
        if (multiplier == 0.78f || multiplier == 1.0f) return "EMA";
        if (multiplier == 1.5f) return "S&P_DTI";
        return trimmedNumberText(multiplier);
    }
    if (multiplier >= 0.5f && multiplier <= 0.57f) return "WILDER K";
    if (multiplier == 1.0f) return "EMA K";
    if (multiplier == 1.55f || multiplier == 1.5f) return "S&P_DTI K";
    return numberText(multiplier) + " K";
}

void writeNotIncludedLine(ReportOut& out, const RunTables& tables) {
    // not_included_next is one past the last filled slot, and slot 0 is not read. A value of 4
    // lists slots 1 to 3, 1 gives no line, and 9 is held at slot 7 by the cap.
    int last = tables.not_included_next - 1;
    if (last > kLastExcludedSlot) last = kLastExcludedSlot;
    if (last < 1) return;
    tabTo(out, 5);
    writeText(out, "[ NOT INCLUDED: ");
    for (int i = 1; i <= last; ++i) {
        writeText(out, tables.not_included[i]);
        writeText(out, ", ");
    }
    writeLine(out, " ]");
}

void writeReportLegend(ReportOut& out, ReportLayout& layout, const RunState& run,
                       const IndicatorSettings& settings, const RunTables& tables) {
    writeCodeLines(out, layout, settings);
    // This is the one step that changes the layout; the others read it or do not take it.
    writeSortedColumnLines(out, layout, run, settings, tables);
    writeMacdLines(out, settings);
    writePeriodLists(out, settings);
    writeAveragingLines(out, settings);
    writeStopSettingLines(out, settings);
    writeTotals(out, settings, tables);
    writeNotIncludedLine(out, tables);
    writeReminders(out);
}
