/*
 * Asks for the sort column, the sort type and the report name, repeating each question until the
 * answer is acceptable. The accepted answers go into RunState, and the column and type also into
 * SortMemory, which proposes them in the next run. sortColumnMenu fills the column tables while it
 * lists the columns. reportNameQuestion has to come last, because its proposed name contains the
 * column and type chosen before.
 */
#include "rankora/run/sort_menus.h"

#include <array>
#include <string>

#include "common/arith.h"
#include "rankora/console/console_helpers.h"

namespace {

// The index is the sort type itself, so the order must not change; entries 0 and 14 are
// placeholders that the menus do not print.
const std::array<const char*, 16> kSortTypeLines = {
    "",
    "  1 - ROC, WEIGHTED  (TYPICAL RANK)",
    "  2 - MOVING AVERAGE, WEIGHTED",
    "  3 - MOVING AVERAGE CROSSOVER DAYS",
    "  4 - MACD",
    "  5 - MACD CROSSOVER DAYS",
    "  6 - REGRESSION",
    "  7 - EFFICIENCY RATIO",
    "  8 - DMI",
    "  9 - RSI",
    " 10 - ROC",
    " 11 - STOC",
    " 12 - TRAILING STOP %",
    " 13 - TRAILING STOP DAYS",
    "",  // 14 names the RSI periods
    " 15 - MFI",
};

void outOfRange(ConsoleOut& out) {
    bell(out);
    writeText(out, " *** OUT OF RANGE ***");
    lineEnd(out);
}

// Pads with one zero and never shortens: 7 gives 07, 12 stays 12 and 123 stays 123.
std::string twoDigitText(int16_t value) {
    std::string text = intText(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

std::string columnLabel(const ColumnSpec& column) {
    std::string prefix;
    switch (column.ma_type) {
        case 0:
            prefix = "EWMA(";
            break;
        case 1:
            prefix = "EMA(";
            break;
        case 2:
            prefix = "SWMA(";
            break;
        default:
            prefix = "MA(";
            break;  // a kind this program does not average with
    }
    // Multiplied in a wider type, so that checked16 sees the true product and not one already cut
    // off. With type 1, 10 bars of 5 days each give EMA(50).
    int16_t days = checked16(static_cast<long long>(column.period_bars) * column.days_per_bar);
    return prefix + intText(days) + ")";
}

void sortColumnMenu(ConsoleOut& out, SortMemory& memory, const SettingsChoice& choice,
                    const IndicatorSettings& settings, RunTables& tables, RunState& run) {
    // The first three labels belong to the text fields, which is why the columns below are stored
    // at i + 3: column 1 goes to slot 4.
    tables.col_label_tab[1] = "SYMB";
    tables.col_label_tab[2] = "DESCRIPTION";
    tables.col_label_tab[3] = "CATEGORY";
    // The last accepted column is proposed again only while the settings choice is unchanged,
    // since another settings file may define other columns.
    int16_t answer =
        (memory.column_set && !choice.changed) ? memory.column : choice.default_sort_column;
    memory.column_set = true;
    for (;;) {
        lineEnd(out);
        writeText(out, "RANK SORT COLUMN:");
        lineEnd(out);
        for (int i = 1; i <= settings.column_count; ++i) {
            const ColumnSpec& column = settings.columns[i];
            if (column.period_bars == 0) break;
            tables.col_label_tab[i + 3] = columnLabel(column);
            tables.col_period_bars_tab[i + 3] = column.period_bars;
            tables.col_dpb_tab[i + 3] = column.days_per_bar;
            tables.col_multiplier_tab[i + 3] = column.multiplier;
            tables.col_ma_type_tab[i + 3] = column.ma_type;
            tables.col_smoothing_tab[i + 3] = column.smoothing;
            writePictured(out, " ##", i);
            writeText(out, " - ");
            writeText(out, tables.col_label_tab[i + 3]);
            tabTo(out, 18);
            writeText(out, "M=");
            writePictured(out, "#.##", column.multiplier);
            tabTo(out, 27);
            writeText(out, "DPB=");
            writeNumber(out, column.days_per_bar);
            lineEnd(out);
        }
        writeText(out, "ENTER COLUMN ");
        askNumber(out, answer);
        // A refused answer stays in the variable and goes into the next question; neither the run
        // nor the memory has taken it.
        if (answer >= 1 && answer <= settings.column_count) {
            run.sort_column = answer;
            memory.column = answer;
            return;
        }
        outOfRange(out);
    }
}

// Gives the same types as the menu but without a settings object, so type 14 is described in words
// instead of with its periods.
std::string sortTypeList() {
    std::string list;
    for (size_t type = 1; type < kSortTypeLines.size(); ++type) {
        if (type == 14) {
            list += " 14 - RSI(PERIOD,SIGNAL PERIOD) OF THE SETTINGS FILE\n";
        } else {
            list += std::string(kSortTypeLines[type]) + "\n";
        }
    }
    return list;
}

void sortTypeMenu(ConsoleOut& out, SortMemory& memory, const IndicatorSettings& settings,
                  RunState& run) {
    // Unlike the column, a remembered type is kept even when the settings file changes, because
    // the types mean the same with every file. The settings' own type counts only the first time.
    int16_t answer = memory.type_set ? memory.type : settings.sort_type;
    memory.type_set = true;
    for (;;) {
        lineEnd(out);
        writeText(out, "RANK SORT TYPE:");
        lineEnd(out);
        for (int type = 1; type <= 15; ++type) {
            // Built here because its text depends on the periods in the settings.
            if (type == 14) {
                writeText(out, " 14 - RSI(");
                writeFittedCount(out, settings.rsi_period);
                writeText(out, ",");
                writeFittedCount(out, settings.rsi_signal_period);
                writeText(out, ")");
            } else {
                writeText(out, kSortTypeLines[size_t(type)]);
            }
            lineEnd(out);
        }
        writeText(out, "ENTER TYPE ");
        askNumber(out, answer);
        if (answer >= 1 && answer <= 15) {
            run.sort_type = answer;
            memory.type = answer;
            return;
        }
        outOfRange(out);
    }
}

// Accepts a plain name only, so the report cannot land outside OUT. Two dots in a row are refused
// anywhere: A.B.TXT passes, A..B.TXT does not.
bool isReportFileName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        // Where char is signed, bytes from 128 up would be negative and fail the test for control
        // characters; as unsigned values they pass.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 32) return false;
    }
    return true;
}

void reportNameQuestion(ConsoleOut& out, RunState& run) {
    lineEnd(out);
    // Choices 3 and 12 with sort column 4 and type 1 propose 03120401.TXT.
    const std::string proposed = twoDigitText(run.symdir_choice) +
                                 twoDigitText(run.indsetmn_choice) + twoDigitText(run.sort_column) +
                                 twoDigitText(run.sort_type) + ".TXT";
    for (;;) {
        // Each attempt starts from the proposal again, so a refused name is not offered back.
        std::string name = proposed;
        writeText(out, "WRITE OUTPUT FILE =");
        askText(out, name);
        if (isReportFileName(name)) {
            run.report_name = name;
            return;
        }
        writeText(out, " ");
        writeText(out, name);
        writeText(out, ", * BAD FILE NAME *");
        lineEnd(out);
        bell(out);
    }
}
