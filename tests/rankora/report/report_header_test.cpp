/*
 * Writes the report header for prepared runs and compares its seven lines, blanks included, with
 * expected text, then checks the layout values that the writer leaves behind. Each test changes a
 * few fields of a fixture and goes through headerLines, except the last, which calls sortedLabel
 * directly. The expected positions follow from blocks 11 wide that start at position 41, one for
 * each column. Some lines count all columns and others only those in use, so the two counts must
 * be kept apart when a position is changed.
 */
#include "rankora/report/report_header.h"

#include <gtest/gtest.h>

#include "tests/rankora/report/report_fixture.h"

namespace {

// The layout is passed in by the caller because the writer fills it, and some tests read it
// afterwards.
std::vector<std::string> headerLines(ReportFixture& f, ReportLayout& layout) {
    ReportOut out;
    writeReportHeader(out, layout, f.run, f.settings, f.tables);
    std::vector<std::string> lines = reportLines(out.text);
    EXPECT_EQ(lines.size(), 7u);
    // A wrong line count is already recorded as a failure; the resize keeps the callers' indexes
    // up to 6 valid, with empty lines for those that are absent.
    lines.resize(7);
    return lines;
}

TEST(ReportHeader, ThreeActiveColumnsSortedOnTheSecond) {
    // Three blocks from 41 end at 41 + 3 * 11 = 74, where TYPE stands. The fields after it keep
    // fixed distances: the stop at 84, the price channel at 102, the RSI at 118. Each column more
    // or less moves them by 11.
    ReportFixture f = makeReportFixture(3, 3, 4);
    f.run.symdir_choice = 2;
    f.run.sort_type = 1;
    f.run.sort_column = 2;
    f.settings.roc_total = 1;
    // The three tallies of the sorted column add up to the expected signal_total: 1 + 2 + 3 = 6.
    // The 20 of column 1 would show at once if the sum took in other columns.
    f.settings.columns[2].excluded_count = 1;
    f.settings.columns[2].sell_count = 2;
    f.settings.columns[2].buy_count = 3;
    f.settings.columns[1].buy_count = 20;  // another column's tally does not count
    ReportLayout layout;
    std::vector<std::string> lines = headerLines(f, layout);

    EXPECT_EQ(lines[0], std::string(124, ' '));
    EXPECT_EQ(lines[1], placed({{0, " NAME: OTHER FUNDS"}}, 124));
    EXPECT_EQ(lines[2], placed({{0, " SORTED USING: ROC_W, WEIGHTED"}}, 124));
    // The mark stands at the start of the sorted column's own block: 41 + 11 = 52 for column 2.
    EXPECT_EQ(lines[3], placed({{0, " SORTED COLUMN: WILDER, EMA(50)"}, {52, " SORTED"}}, 124));
    EXPECT_EQ(lines[4], placed({{0, " DATA: 10/16/2009,  FRIDAY"},
                                {41, " EMA"},
                                {52, " WILDER"},
                                {63, " IBD"},
                                {84, "ATR(20) x 3.5"},
                                {102, " PC(20,10)"}},
                               124));
    EXPECT_EQ(lines[5], placed({{0, " SYMB"},
                                {7, "DESCRIPTION"},
                                {34, "RANK"},
                                {41, " EWMA(20)"},
                                {52, " EMA(50)"},
                                {63, " SWMA(13)"},
                                {74, " TYPE"},
                                {84, "TRAILING-STOP"},
                                {102, " PRICE CHANNEL"},
                                {118, " RSI(14,9)"}}));
    // The rule is one blank and 131 dashes, 132 positions for three columns. A fourth column makes
    // it 11 longer, whether or not that column is in use.
    EXPECT_EQ(lines[6], " " + std::string(131, '-'));

    EXPECT_EQ(layout.column_count, 3);
    EXPECT_EQ(layout.active_count, 3);
    EXPECT_EQ(layout.first_block_tab, 41);
    EXPECT_EQ(layout.marked_row, 1);
    EXPECT_EQ(layout.signal_total, 6);
    EXPECT_EQ(layout.rank_counter, 0);
    EXPECT_EQ(layout.old_count, 0);
}

// Four columns, the third with PERIOD_BARS 0: the first three lines and the rule span all
// four blocks, the other lines place their right-hand fields after the two active ones.
TEST(ReportHeader, InactiveColumnWithTrailingStopAndRsiSortTypes) {
    struct Case {
        int16_t sort_type;
        const char* sorted_label;
        std::string sort_column_line;
    };
    // These sort types mark a field to the right of the blocks instead of a column. With two
    // active columns the stop heading is at 73 and the RSI heading at 107, and the mark stands two
    // positions further, at 75 and 109. The line then ends 57 positions after the start of the
    // mark, at 132 and 166.
    const Case cases[] = {
        {12, "TRAILING STOP %",
         placed({{0, " SORTED COLUMN: TRAILING STOP"}, {75, " SORTED"}}, 132)},
        {13, "TRAILING STOP DAYS",
         placed({{0, " SORTED COLUMN: TRAILING STOP"}, {75, " SORTED"}}, 132)},
        {14, "RSI(14,9)", placed({{0, " SORTED COLUMN: RSI(14,9)"}, {109, " SORTED"}}, 166)},
    };
    for (const Case& c : cases) {
        ReportFixture f = makeReportFixture(4, 2, 4);
        f.run.sort_type = c.sort_type;
        f.run.sort_column = 4;  // has no labels: these types do not show the column
        ReportLayout layout;
        std::vector<std::string> lines = headerLines(f, layout);
        SCOPED_TRACE(c.sort_type);
        // All four columns count here: 124 + 11 = 135.
        EXPECT_EQ(lines[0], std::string(135, ' '));
        EXPECT_EQ(lines[1], placed({{0, " NAME: TEST FUNDS"}}, 135));
        EXPECT_EQ(lines[2], placed({{0, std::string(" SORTED USING: ") + c.sorted_label}}, 135));
        EXPECT_EQ(lines[3], c.sort_column_line);
        // Only the two active columns count here: TYPE moves to 41 + 2 * 11 = 63 on the next line,
        // the stop to 73, and this line ends at 124 - 11 = 113.
        EXPECT_EQ(lines[4], placed({{0, " DATA: 10/16/2009,  FRIDAY"},
                                    {41, " EMA"},
                                    {52, " WILDER"},
                                    {73, "ATR(20) x 3.5"},
                                    {91, " PC(20,10)"}},
                                   113));
        EXPECT_EQ(lines[5], placed({{0, " SYMB"},
                                    {7, "DESCRIPTION"},
                                    {34, "RANK"},
                                    {41, " EWMA(20)"},
                                    {52, " EMA(50)"},
                                    {63, " TYPE"},
                                    {73, "TRAILING-STOP"},
                                    {91, " PRICE CHANNEL"},
                                    {107, " RSI(14,9)"}}));
        EXPECT_EQ(lines[6], " " + std::string(142, '-'));
        EXPECT_EQ(layout.active_count, 2);
        // No column is marked for these sort types, so the row stays 0.
        EXPECT_EQ(layout.marked_row, 0);
    }
}

TEST(ReportHeader, SortColumnLineMarksTheSortedBlockAmongAllColumns) {
    struct Case {
        int16_t sort_column;
        std::string line;
    };
    // The third block starts at 41 + 2 * 11 = 63 and the fourth at 74. The width of 135 counts all
    // four columns although three are in use.
    const Case cases[] = {
        {3, placed({{0, " SORTED COLUMN: IBD, SWMA(13)"}, {63, " SORTED"}}, 135)},
        // The fourth column is not in use: its label tables are empty, its block marked.
        {4, placed({{0, " SORTED COLUMN: SMA, "}, {74, " SORTED"}}, 135)},
    };
    for (const Case& c : cases) {
        ReportFixture f = makeReportFixture(4, 3, 2);
        f.run.sort_type = 5;
        f.run.sort_column = c.sort_column;
        ReportLayout layout;
        std::vector<std::string> lines = headerLines(f, layout);
        EXPECT_EQ(lines[3], c.line);
        // Sort type 5 marks row 4, just as type 1 marks row 1 in the first test.
        EXPECT_EQ(layout.marked_row, 4);
    }
}

TEST(ReportHeader, TrailingStopOfTheDataLine) {
    struct Case {
        const char* ts_type;
        float period;
        float multiplier;
        const char* text;
    };
    // FIX shows its period with one decimal and leaves out the multiplier, even when one is set.
    // Other types round the period to a whole number and show the multiplier with one decimal;
    // halves go up here, 2.5 to 3 and 3.25 to 3.3. The lower-case row shows that the comparison
    // with FIX is case-sensitive.
    const Case cases[] = {
        {"FIX", 5, 3.5f, "FIX(5.0) x "},
        {"FIX", 12.5f, 0, "FIX(12.5) x "},
        {"ATR", 2.5f, 3.25f, "ATR(3) x 3.3"},  // no decimal for the period of a volatile stop
        {"fix", 5, 3.5f, "fix(5) x 3.5"},
    };
    for (const Case& c : cases) {
        ReportFixture f = makeReportFixture(3, 3, 2);
        f.settings.ts_type = c.ts_type;
        f.settings.ts_period = c.period;
        f.settings.ts_multiplier = c.multiplier;
        ReportLayout layout;
        std::vector<std::string> lines = headerLines(f, layout);
        EXPECT_EQ(lines[4], placed({{0, " DATA: 10/16/2009,  FRIDAY"},
                                    {41, " EMA"},
                                    {52, " WILDER"},
                                    {63, " IBD"},
                                    {84, c.text},
                                    {102, " PC(20,10)"}},
                                   124));
    }
}

TEST(ReportHeader, UnknownAveragingKindKeepsThePreviousMultiplierText) {
    ReportFixture f = makeReportFixture(2, 2, 2);
    // Entry 5 belongs to column 2, and 7 is a kind for which the writer has no text.
    f.tables.col_ma_type_tab[5] = 7;
    f.run.sort_column = 2;
    ReportLayout layout;
    std::vector<std::string> lines = headerLines(f, layout);
    // The sort-column line asks for column 2 first: nothing known has been said yet.
    EXPECT_EQ(lines[3], placed({{0, " SORTED COLUMN: , EMA(50)"}, {52, " SORTED"}}, 113));
    // Column 1 has set the text to EMA by now, so column 2 repeats it. The 22 characters from 41
    // are the two blocks, each 11 wide. The result depends on the order in which the lines and
    // columns are written.
    EXPECT_EQ(lines[4].substr(41, 22), placed({{0, " EMA"}, {11, " EMA"}}, 22));
}

TEST(SortedLabel, BarAverageUnitsAndRsiPeriods) {
    struct Case {
        int16_t sort_type, roc_total, avg_days;
        const char* label;
    };
    // Averages over 1, 5 and 21 days have names of their own, and 7 shows the plain number. A
    // roc_total of 1 drops the bar average part from types 1 and 6. Type 14 builds its label from
    // both RSI periods, while types 3, 4 and 15 have fixed texts.
    const Case cases[] = {
        {1, 0, 7, "ROC_W, WEIGHTED, (BAR AVG, 7 DAYS)"},
        {1, 0, 1, "ROC_W, WEIGHTED, (BAR AVG, DAILYIZED)"},
        {1, 0, 5, "ROC_W, WEIGHTED, (BAR AVG, WEEKLYIZED)"},
        {1, 0, 21, "ROC_W, WEIGHTED, (BAR AVG, MONTHLYIZED)"},
        {1, 1, 7, "ROC_W, WEIGHTED"},
        {6, 0, 5, "RGR (BAR AVG)"},
        {6, 1, 5, "RGR"},
        {3, 0, 5, "MA_W CROSSOVER DAYS"},
        {4, 0, 5, "MACD %"},
        {14, 0, 5, "RSI(21,5)"},
        {15, 0, 5, "MFI"},
    };
    for (const Case& c : cases) {
        IndicatorSettings settings;
        settings.roc_total = c.roc_total;
        settings.avg_days = c.avg_days;
        settings.rsi_period = 21;
        settings.rsi_signal_period = 5;
        EXPECT_EQ(sortedLabel(settings, c.sort_type), c.label)
            << "type " << c.sort_type << " avg_days " << c.avg_days;
    }
}

}  // namespace
