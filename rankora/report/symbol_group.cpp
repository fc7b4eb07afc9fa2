/*
 * Prints one symbol as a block of eleven rows, each built from left to right: the left part, one
 * cell per active column, the TYPE label and the fields right of it. A marker or period line
 * follows the block. The counters of old symbols, ranked symbols and groups live in the layout and
 * advance as a side effect of writing, and the rank percent and the choice of the extra line are
 * computed from them. Symbols must therefore be taken in ranked order, each one either written or
 * merely counted, exactly once.
 */
#include "rankora/report/symbol_group.h"

#include <array>
#include <string>

#include "common/arith.h"
#include "common/fatal.h"
#include "rankora/report/column_cells.h"
#include "rankora/report/right_fields.h"

namespace {

constexpr int16_t kRowCount = 11;

// The TYPE label of each row, 1 to 11.
constexpr std::array<const char*, kRowCount + 1> kTypeLabels = {
    "", "ROC_W", "MA_W", "STOC", "MACD%", "RGR", "SD RF", "EFF", "DMI", "RSI", "MFI", "ROC"};

// Where a row's left part ends: rows 2 to 7 start at tab 8.
constexpr int kLeftPartTab = 8;

// Index 1 is the symbol name, 2 the description and 3 the category; the signal text of column c is
// at c + 3.
const std::string& symbolText(const RunTables& tables, int16_t slot, int index) {
    return tables.symbol_text.at(slot, index);
}

// A symbol whose newest date is older than the run's is marked and counted.
bool countOld(ReportLayout& layout, const RunState& run, const RunTables& tables, int16_t slot) {
    // A symbol dated the same as the run's newest date is not old, as only a strictly earlier date
    // passes.
    if (tables.sym_last_date[slot] >= run.latest_date) return false;
    layout.old_count = checked16(layout.old_count + 1);
    return true;
}

// A symbol with a signal text in the sort column is counted among the ranked ones.
bool countRanked(ReportLayout& layout, const std::string& signal_text) {
    // An empty text leaves the counter alone, so the counter holds the place among ranked symbols
    // only, starting at 1 for the first.
    if (signal_text.empty()) return false;
    layout.rank_counter = checked16(layout.rank_counter + 1);
    return true;
}

// The sort column counts from 1, so column 1 reads index 4, the first text after name, description
// and category.
const std::string& sortSignalText(const RunState& run, const RunTables& tables, int16_t slot) {
    return symbolText(tables, slot, run.sort_column + 3);
}

void writeIdentity(ReportOut& out, ReportLayout& layout, const FieldSource& source) {
    const RunTables& tables = source.tables;
    // Both outcomes write one character, which keeps the names aligned. The call also steps
    // old_count, so it must run once per group.
    writeText(out, countOld(layout, source.run, tables, source.slot) ? "*" : " ");
    const std::string& symb = symbolText(tables, source.slot, 1);
    writeText(out, symb);
    int length = int(symb.size());
    // A name of up to 5 characters keeps the description at tab 8. A longer one pushes it right,
    // for example 7 characters to tab 10, so that it still starts past the name.
    tabTo(out, length <= 5 ? 8 : length + 3);
    writeText(out, symbolText(tables, source.slot, 2));
    tabTo(out, 35);
    writeRankPercent(out, layout, sortSignalText(source.run, tables, source.slot));
}

void writeSignedPercent(ReportOut& out, const char* label, float value) {
    writeText(out, label);
    writeFittedSigned(out, value, 2, 1);
    writeText(out, "%");
}

void writeLeftPart(ReportOut& out, ReportLayout& layout, int16_t row, const FieldSource& source) {
    const SymbolResults& symbol = source.tables.symbols[source.slot];
    if (row == 1) {
        writeIdentity(out, layout, source);
        return;
    }
    // Rows 8 to 11 have no left part; writeCells moves to the first cell by itself.
    if (row > 7) return;
    tabTo(out, kLeftPartTab);
    switch (row) {
        case 2:
            writeText(out, symbolText(source.tables, source.slot, 3));
            break;
        case 3:
            writeText(out, "CLOSE= ");
            writeLastClose(out, symbol);
            break;
        case 4:
            writeText(out, "VOL= ");
            writeVolumeText(out, symbol.last_volume);
            break;
        case 5:
            writeText(out, "VOL(");
            writeFittedCount(out, source.settings.volume_period);
            writeText(out, ")= ");
            writeVolumeText(out, symbol.avg_volume);
            break;
        case 6:
            writeSignedPercent(out, "ROC(1)=", symbol.roc_1);
            break;
        case 7:
            writeSignedPercent(out, "ROC(3)=", symbol.roc_3);
            break;
        default:
            break;
    }
}

void writeCells(ReportOut& out, ReportLayout& layout, int16_t row, const FieldSource& source) {
    // Each row sets the tab afresh, because the block moves of the row before worked on the same
    // layout.
    layout.column_tab = checked16(layout.first_block_tab + 2);
    tabTo(out, layout.column_tab);
    for (int c = 1; c <= layout.active_count; ++c) {
        // The column number is put in front of the error's detail here, and writeSymbolGroup then
        // adds the symbol. Its catch recognises the leading "COLUMN ", so the two texts must stay
        // in step.
        try {
            writeCell(out, row, source.tables.cells.at(source.slot, c),
                      symbolText(source.tables, source.slot, c + 3));
        } catch (const FatalError& error) {
            fatalError(error.number, "COLUMN " + std::to_string(c) +
                                         (error.detail.empty() ? "" : ": " + error.detail));
        }
        nextBlock(out, layout);
    }
}

void writeTypeAndFields(ReportOut& out, ReportLayout& layout, int16_t row,
                        const FieldSource& source) {
    writeText(out, row == layout.marked_row ? ">" : " ");
    writeText(out, kTypeLabels[size_t(row)]);
    // Row 11 has a label but no fields. It ends its own line and returns, as the field writers
    // serve rows 1 to 10 only.
    if (row == kRowCount) {
        blanks(out, 44);
        lineEnd(out);
        return;
    }
    skipThenNextBlock(out, layout, -2);
    writeTrailingStopField(out, row, source);
    skipThenNextBlock(out, layout, 7);
    writeChannelField(out, row, source);
    bool wide_last = row == 1 || row == 2 || row == 3 || row == 8;
    skipThenNextBlock(out, layout, wide_last ? 6 : 5);
    // This must stay the last call of the row, since the last field ends the line.
    writeLastField(out, row, source);
}

}  // namespace

void writeVolumeText(ReportOut& out, float volume) {
    float amount = float(double(volume) / 1000);
    const char* unit = " K";
    // The limit is tested on thousands: 2,500,000 becomes 2500 and then 2.5 with " M", while
    // 999,000 stays 999 with " K".
    if (amount >= 1000) {
        amount = float(double(amount) / 1000);
        unit = " M";
    }
    writeFittedSigned(out, amount, 3, 0);
    writeText(out, unit);
}

void writeLastClose(ReportOut& out, const SymbolResults& symbol) {
    writeFittedSigned(out, symbol.last_close, 2, 0);
}

void writeRankPercent(ReportOut& out, ReportLayout& layout, const std::string& signal_text) {
    // The counter has to step before the percent is computed, as the formula expects this symbol
    // to be counted already.
    if (!countRanked(layout, signal_text)) {
        writeText(out, "  --");
        return;
    }
    // With a signal_total of 5, the first ranked symbol has 4 below it and gets 4 / 4 = 100, the
    // third gets 2 / 4 = 50 and the fifth gets 0.
    int16_t below = checked16(layout.signal_total - layout.rank_counter);
    int16_t range = checked16(layout.signal_total - 1);
    // A single ranked symbol makes the range 0; the fixed 100 avoids dividing by it.
    float percent = range == 0 ? 100.0f : float(100.0 * double(below) / double(range));
    writePictured(out, "####", percent);
}

void writePeriodLine(ReportOut& out, ReportLayout& layout, const IndicatorSettings& settings) {
    tabTo(out, layout.first_block_tab);
    layout.column_tab = layout.first_block_tab;
    for (int c = 1; c <= layout.active_count; ++c) {
        const ColumnSpec& column = settings.columns[c];
        // A period of 10 bars at 5 days per bar prints as 50.
        writePictured(out, "#######", checked16(int(column.period_bars) * column.days_per_bar));
        nextBlock(out, layout);
    }
    blanks(out, 50);
    lineEnd(out);
}

void writeMarkerLine(ReportOut& out, const ReportLayout& layout, const RunState& run) {
    // With 8 columns the total is 11 * 8 + 89 = 177, and sort column 2 is marked at position 11 *
    // 5 = 55. Two leading blanks shift every position by 2 in the finished line.
    int16_t total = checked16(11 * layout.column_count + 89);
    int16_t sorted_at = checked16(11 * (run.sort_column + 3));
    int16_t type = run.sort_type;
    bool column_mark = type <= 11 || type == 15;
    std::string line = "  ";
    for (int i = 1; i <= total; ++i) {
        line += (column_mark && i == sorted_at) ? '#' : ' ';
        // This mark is added after the blank of position i instead of replacing it. With a total
        // of 177, type 12 passes at i = 143 and its mark is character 2 + 143 + 1 = 146, which
        // makes the line one character longer.
        if (((type == 12 || type == 13) && i == total - 34) || (type == 14 && i == total - 1)) {
            line += '#';
        }
    }
    writeText(out, line);
    lineEnd(out);
}

namespace {

int16_t countGroup(ReportLayout& layout) {
    layout.group_count = checked16(layout.group_count + 1);
    return layout.group_count;
}

}  // namespace

void writeExtraLine(ReportOut& out, ReportLayout& layout, const RunState& run,
                    const IndicatorSettings& settings) {
    // The group is counted before the test, so the first one gives 1 and gets the marker line.
    // Groups that were only counted shift the alternation as well.
    if (countGroup(layout) % 2 == 0) {
        writePeriodLine(out, layout, settings);
    } else {
        writeMarkerLine(out, layout, run);
    }
}

void writeSymbolGroup(ReportOut& out, ReportLayout& layout, const RunState& run,
                      const IndicatorSettings& settings, const RunTables& tables, int16_t rank) {
    // The entry at the ranked position supplies only sort_index; everything printed is read from
    // the slot it points to.
    FieldSource source{run, settings, tables, tables.symbols[rank].sort_index};
    // A value that cannot be written (one that is not finite) names its symbol.
    try {
        for (int16_t row = 1; row <= kRowCount; ++row) {
            writeLeftPart(out, layout, row, source);
            writeCells(out, layout, row, source);
            writeTypeAndFields(out, layout, row, source);
        }
    } catch (const FatalError& error) {
        std::string place = "REPORT OF SYMBOL " + symbolText(tables, source.slot, 1);
        if (!error.detail.empty()) {
            // A column error joins with a blank, as in "REPORT OF SYMBOL ABC COLUMN 3: detail";
            // other details follow a colon.
            place += error.detail.rfind("COLUMN ", 0) == 0 ? " " : ": ";
            place += error.detail;
        }
        fatalError(error.number, place);
    }
    writeExtraLine(out, layout, run, settings);
}

void countSymbolGroup(ReportLayout& layout, const RunState& run, const RunTables& tables,
                      int16_t rank) {
    const int16_t slot = tables.symbols[rank].sort_index;
    // The results are dropped, as these calls serve only to step the counters. Each touches a
    // counter of its own, so their order is free.
    countOld(layout, run, tables, slot);
    countRanked(layout, sortSignalText(run, tables, slot));
    countGroup(layout);
}
