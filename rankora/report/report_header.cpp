/*
 * Writes the seven lines above the report's table and forms the sort labels and counts that other
 * parts of the report use as well. writeReportHeader first fills the layout and then calls one
 * writer per line. Those writers share layout.column_tab: each block passed moves it on, and some
 * lines rely on where an earlier one left it, so their order matters. At the end the layout is set
 * up for the rows that follow.
 */
#include "rankora/report/report_header.h"

#include "common/arith.h"
#include "common/calendar.h"
#include "common/fatal.h"
#include "rankora/console/console_helpers.h"

namespace {

constexpr int kTrailingBlanks = 50;

std::string rsiPeriodsText(const IndicatorSettings& settings) {
    return "RSI(" + intText(settings.rsi_period) + "," + intText(settings.rsi_signal_period) + ")";
}

// Same wording as rsiPeriodsText, but written straight to the output with the numbers formed by
// writeFittedCount. A change to one wording belongs in the other too.
void writeRsiPeriods(ReportOut& out, const IndicatorSettings& settings) {
    writeText(out, "RSI(");
    writeFittedCount(out, settings.rsi_period);
    writeText(out, ",");
    writeFittedCount(out, settings.rsi_signal_period);
    writeText(out, ")");
}

// Ends a line that spans every column block and the room to their right.
void endWideLine(ReportOut& out) {
    blanks(out, kTrailingBlanks);
    lineEnd(out);
}

// Has to be the first line: it leaves column_tab behind the last column block, and the name and
// sort lines, which can't change the layout, tab to that place.
void writeWidthLine(ReportOut& out, ReportLayout& layout) {
    tabTo(out, layout.first_block_tab);
    layout.column_tab = layout.first_block_tab;
    for (int c = 1; c <= layout.column_count; ++c)
        nextBlock(out, layout);
    endWideLine(out);
}

void writeNameLine(ReportOut& out, const ReportLayout& layout, const RunState& run) {
    writeText(out, " NAME: ");
    writeText(out, run.symdir_titles[run.symdir_choice]);
    tabTo(out, layout.column_tab);
    endWideLine(out);
}

void writeSortLine(ReportOut& out, const ReportLayout& layout) {
    writeText(out, " SORTED USING: ");
    writeText(out, layout.sorted_label);
    tabTo(out, layout.column_tab);
    endWideLine(out);
}

// Moves from tab 42 past the active columns' blocks.
void passActiveBlocks(ReportOut& out, ReportLayout& layout) {
    layout.column_tab = layout.first_block_tab;
    for (int c = 1; c <= layout.active_count; ++c)
        nextBlock(out, layout);
}

void writeSortColumnLine(ReportOut& out, ReportLayout& layout, const RunState& run,
                         const IndicatorSettings& settings, const RunTables& tables) {
    writeText(out, " SORTED COLUMN: ");
    // Types 12 to 14 do not rank on a settings column, so their SORTED mark goes into a block to
    // the right of the active columns.
    if (run.sort_type == 12 || run.sort_type == 13) {
        writeText(out, "TRAILING STOP");
        passActiveBlocks(out, layout);
        skipThenNextBlock(out, layout, 1);
        writeText(out, " SORTED");
    } else if (run.sort_type == 14) {
        writeRsiPeriods(out, settings);
        passActiveBlocks(out, layout);
        skipThenNextBlock(out, layout, 35);
        writeText(out, " SORTED");
    } else {
        writeText(out, sortedColumnText(layout, run, settings, tables));
        tabTo(out, layout.first_block_tab);
        layout.column_tab = layout.first_block_tab;
        for (int c = 1; c <= layout.column_count; ++c) {
            // The mark is written before the block is passed and so stands at the start of its
            // column: for sort column 3, two blocks are passed first.
            if (c == run.sort_column) writeText(out, " SORTED");
            nextBlock(out, layout);
        }
    }
    endWideLine(out);
}

std::string weekdayName(const std::string& date_text) {
    const DateParts& parts = splitDate(date_text);
    int weekday = weekdayOf(parts.part[1], parts.part[2], parts.part[3]);
    // The weekday is checked before it is used as an index, so a number outside the name table
    // ends in fatalError instead of a read past the table.
    if (weekday < 0 || weekday >= int(kWeekdayNames.size())) fatalError(kSubscriptOutOfRange);
    return kWeekdayNames[size_t(weekday)];
}

// The skips between the right-hand blocks (-1, 7, 5) are the same as in writeTitleLine, so each
// setting stands above its title. Change them in both places together.
void writeDataLine(ReportOut& out, ReportLayout& layout, const RunState& run,
                   const IndicatorSettings& settings, const RunTables& tables) {
    writeText(out, " DATA: ");
    writeText(out, run.latest_date_text);
    writeText(out, ",  ");
    writeText(out, weekdayName(run.latest_date_text));
    tabTo(out, layout.first_block_tab);
    layout.column_tab = layout.first_block_tab;
    for (int c = 1; c <= layout.active_count; ++c) {
        writeText(out, " ");
        writeText(out, multiplierText(layout, tables, c + 3));
        nextBlock(out, layout);
    }
    skipThenNextBlock(out, layout, -1);
    bool fixed = settings.ts_type == "FIX";
    writeText(out, settings.ts_type);
    writeText(out, "(");
    writeFittedSigned(out, settings.ts_period, fixed ? 1 : 0, 0);
    writeText(out, ") x ");
    // The type FIX has no multiplier, so nothing follows the x; its period is also passed on with
    // a different format argument than that of the other types.
    if (!fixed) writeFittedSigned(out, settings.ts_multiplier, 1, 0);
    skipThenNextBlock(out, layout, 7);
    writeText(out, " PC(");
    writeFittedCount(out, settings.channel_period_a);
    writeText(out, ",");
    writeFittedCount(out, settings.channel_period_b);
    writeText(out, ")");
    skipThenNextBlock(out, layout, 5);
    blanks(out, 6);
    lineEnd(out);
}

void writeTitleLine(ReportOut& out, ReportLayout& layout, const IndicatorSettings& settings,
                    const RunTables& tables) {
    writeText(out, " ");
    writeText(out, tables.col_label_tab[1]);
    tabTo(out, 8);
    writeText(out, tables.col_label_tab[2]);
    tabTo(out, 35);
    writeText(out, "RANK");
    tabTo(out, layout.first_block_tab);
    layout.column_tab = layout.first_block_tab;
    for (int c = 1; c <= layout.active_count; ++c) {
        writeText(out, " ");
        writeText(out, tables.col_label_tab[c + 3]);
        nextBlock(out, layout);
    }
    writeText(out, " TYPE");
    skipThenNextBlock(out, layout, -1);
    writeText(out, "TRAILING-STOP");
    skipThenNextBlock(out, layout, 7);
    writeText(out, " PRICE CHANNEL");
    skipThenNextBlock(out, layout, 5);
    writeText(out, " ");
    writeRsiPeriods(out, settings);
    lineEnd(out);
}

void writeRuleLine(ReportOut& out, const ReportLayout& layout) {
    writeText(out, " ");
    // The length grows by 11 dashes per column, active or not: four columns give 11 * 4 + 98 =
    // 142.
    writeText(out, std::string(size_t(checked16(11 * layout.column_count + 98)), '-'));
    lineEnd(out);
}

}  // namespace

// Only 1, 5 and 21 days have a word of their own; 10 gives "10 DAYS".
std::string averagingDaysText(int16_t avg_days) {
    switch (avg_days) {
        case 1:
            return "DAILYIZED";
        case 5:
            return "WEEKLYIZED";
        case 21:
            return "MONTHLYIZED";
        default:
            return intText(avg_days) + " DAYS";
    }
}

std::string sortedLabel(const IndicatorSettings& settings, int16_t sort_type) {
    // A roc_total of 0 stands for averaging per bar, which changes the labels of types 1 and 6
    // only. With avg_days 5, type 1 reads "ROC_W, WEIGHTED, (BAR AVG, WEEKLYIZED)".
    bool bar_average = settings.roc_total == 0;
    switch (sort_type) {
        case 1:
            if (bar_average) {
                return "ROC_W, WEIGHTED, (BAR AVG, " + averagingDaysText(settings.avg_days) + ")";
            }
            return "ROC_W, WEIGHTED";
        case 2:
            return "MA_W, WEIGHTED";
        case 3:
            return "MA_W CROSSOVER DAYS";
        case 4:
            return "MACD %";
        case 5:
            return "MACD CROSSOVER DAYS";
        case 6:
            return bar_average ? "RGR (BAR AVG)" : "RGR";
        case 7:
            return "EFF";
        case 8:
            return "DMI";
        case 9:
            return "RSI";
        case 10:
            return "ROC";
        case 11:
            return "STOC";
        case 12:
            return "TRAILING STOP %";
        case 13:
            return "TRAILING STOP DAYS";
        case 14:
            return rsiPeriodsText(settings);
        case 15:
            return "MFI";
        default:
            return "";
    }
}

std::string sortedColumnText(ReportLayout& layout, const RunState& run,
                             const IndicatorSettings& settings, const RunTables& tables) {
    // These types return before sort_column is used, as they rank on a value per symbol. For the
    // others the label and multiplier of column c are at index c + 3.
    if (run.sort_type == 12 || run.sort_type == 13) return "TRAILING STOP";
    if (run.sort_type == 14) return rsiPeriodsText(settings);
    int index = run.sort_column + 3;
    return multiplierText(layout, tables, index) + ", " + tables.col_label_tab[index];
}

// Adds the three signal counts of the sort column, whatever the sort type: 5 excluded, 20 sell and
// 30 buy give 55.
int16_t signalTotal(const RunState& run, const IndicatorSettings& settings) {
    const ColumnSpec& sorted = settings.columns[run.sort_column];
    return checked16(int(sorted.excluded_count) + sorted.sell_count + sorted.buy_count);
}

int16_t markedRow(int16_t sort_type) {
    // Sort types 1 to 15 in order; 12 to 14 mark no row.
    static constexpr int16_t kRows[] = {0, 1, 2, 2, 4, 4, 5, 7, 8, 9, 11, 3, 0, 0, 0, 10};
    // The table has an unused entry at 0 so that the sort type is the index itself. Types 2 and 3
    // share row 2, and 4 and 5 share row 4, so a value and its crossover mark the same row.
    if (sort_type < 1 || sort_type > 15) return 0;
    return kRows[sort_type];
}

void writeReportHeader(ReportOut& out, ReportLayout& layout, const RunState& run,
                       const IndicatorSettings& settings, const RunTables& tables) {
    // These fields must be set before the first line is written, since the line writers take
    // counts, tabs and the label from the layout.
    layout.column_count = settings.column_count;
    layout.active_count = activeColumnCount(settings);
    layout.first_block_tab = 42;
    layout.sorted_label = sortedLabel(settings, run.sort_type);
    layout.marked_row = markedRow(run.sort_type);

    writeWidthLine(out, layout);
    writeNameLine(out, layout, run);
    writeSortLine(out, layout);
    writeSortColumnLine(out, layout, run, settings, tables);
    writeDataLine(out, layout, run, settings, tables);
    writeTitleLine(out, layout, settings, tables);
    writeRuleLine(out, layout);

    // The header's blocks start at tab 42, those of the rows at 41, so this may change only after
    // the last header line. The counters start again from 0 with each header.
    layout.first_block_tab = 41;
    layout.signal_total = signalTotal(run, settings);
    layout.rank_counter = 0;
    layout.old_count = 0;
    layout.group_count = 0;
}
