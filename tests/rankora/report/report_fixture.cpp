/*
 * Builds small in-memory runs and the exact text of expected report lines, so that tests can
 * compare whole lines. makeReportFixture fills the settings, run state and label tables; addSymbol
 * then fills one slot, counted from 1, and takes its date from that run. reportLines cuts written
 * output into lines, and placed builds the lines to compare them with. Both record a test failure
 * themselves on malformed input but do not end the test.
 */
#include "tests/rankora/report/report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/calendar.h"

ReportFixture makeReportFixture(int16_t column_count, int16_t active, int16_t symbol_count) {
    ReportFixture f;
    f.settings.column_count = column_count;
    f.run.column_count = column_count;
    f.run.symbol_count = symbol_count;
    // Must come before the table writes below, which index into the sized tables.
    sizeRunTables(f.tables, f.settings, symbol_count);

    struct Column {
        int16_t period_bars, days_per_bar, ma_type;
        float multiplier;
        const char* label;
    };
    const Column kinds[] = {
        {20, 1, 0, 0.78f, "EWMA(20)"},
        {10, 5, 1, 0.5f, "EMA(50)"},
        {13, 1, 2, 0.0f, "SWMA(13)"},
    };
    const Column later = {30, 1, 0, 0.0f, "EWMA(30)"};
    f.tables.col_label_tab[1] = "SYMB";
    f.tables.col_label_tab[2] = "DESCRIPTION";
    f.tables.col_label_tab[3] = "CATEGORY";
    for (int c = 1; c <= column_count; ++c) {
        const Column& kind = c <= 3 ? kinds[c - 1] : later;
        ColumnSpec& settings_column = f.settings.columns[c];
        // With 4 columns and 2 active, column 3 gets 0 and column 4 keeps 30. Counting the periods
        // that are not 0 would then give 3, so only stopping at the first 0 finds the 2 columns in
        // use.
        settings_column.period_bars = c == active + 1 ? 0 : kind.period_bars;
        settings_column.days_per_bar = kind.days_per_bar;
        settings_column.ma_type = kind.ma_type;
        settings_column.multiplier = kind.multiplier;
        // Entries 1 to 3 hold the symbol text headings, so column c uses entry c + 3 and column 1
        // lands in entry 4. A column not in use leaves its entries as the sizing made them.
        if (c > active) continue;
        f.tables.col_label_tab[c + 3] = kind.label;
        f.tables.col_period_bars_tab[c + 3] = kind.period_bars;
        f.tables.col_dpb_tab[c + 3] = kind.days_per_bar;
        f.tables.col_ma_type_tab[c + 3] = kind.ma_type;
        f.tables.col_multiplier_tab[c + 3] = kind.multiplier;
    }

    f.run.symdir_choice = 1;
    f.run.symdir_titles[1] = "TEST FUNDS";
    f.run.symdir_titles[2] = "OTHER FUNDS";
    f.run.sort_type = 2;
    f.run.sort_column = 1;
    f.run.latest_date_text = "10/16/2009";
    f.run.latest_date = dateNumber("10/16/2009");
    f.run.sym = 1;
    f.settings.roc_total = 0;
    f.settings.avg_days = 5;
    f.settings.ts_type = "ATR";
    f.settings.ts_period = 20;
    f.settings.ts_multiplier = 3.5f;
    f.settings.channel_period_a = 20;
    f.settings.channel_period_b = 10;
    f.settings.rsi_period = 14;
    f.settings.rsi_signal_period = 9;
    f.settings.volume_period = 50;
    return f;
}

void addSymbol(ReportFixture& fixture, int16_t slot, const std::string& symb,
               const std::string& description, const std::string& category) {
    fixture.tables.symbol_text.at(slot, 1) = symb;
    fixture.tables.symbol_text.at(slot, 2) = description;
    fixture.tables.symbol_text.at(slot, 3) = category;
    fixture.tables.sym_last_date[slot] = fixture.run.latest_date;
}

std::vector<std::string> reportLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        // A tail without a line end is reported and dropped, so the lines returned are complete
        // ones.
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last line end: " << text.substr(start);
            break;
        }
        std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare line break in " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

std::string placed(const std::vector<std::pair<int, std::string>>& pieces, int end) {
    std::string line;
    for (const auto& [position, text] : pieces) {
        EXPECT_LE(int(line.size()), position) << "pieces overlap at " << text;
        // The max keeps an overlapping piece from cutting off text already placed; it is appended
        // after it instead.
        line.resize(size_t(std::max(position, int(line.size()))), ' ');
        line += text;
    }
    // Only pads: a line already longer than end keeps its length.
    if (int(line.size()) < end) line.resize(size_t(end), ' ');
    return line;
}
