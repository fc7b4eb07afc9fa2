/*
 * Checks the block of lines that the report writes for one symbol: the rank percent, the volume
 * texts, the left part, the cells, the mark of the sort type and the extra line below. groupLayout
 * stands in for the state that the header leaves behind, and groupLines writes the group of one
 * rank and splits it into lines. The layout is passed by reference and carries counts from group
 * to group, so a test that starts afresh needs a new one, while the test of the alternating lines
 * keeps the same one throughout.
 */
#include "rankora/report/symbol_group.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/fatal.h"
#include "rankora/report/report_header.h"
#include "tests/rankora/report/report_fixture.h"

namespace {

// A layout as the header leaves it for the fixture's columns.
ReportLayout groupLayout(const ReportFixture& f, int16_t active) {
    ReportLayout layout;
    layout.column_count = f.settings.column_count;
    layout.active_count = active;
    layout.first_block_tab = 41;
    // The row marked for the sort type; TypeFieldMarksTheRowOfTheSortType replaces it with the
    // result of markedRow.
    layout.marked_row = 2;
    return layout;
}

// The rank is not the slot of the symbol: the group written is that of slot
// symbols[rank].sort_index, which the tests set by hand in place of a ranking.
std::vector<std::string> groupLines(ReportFixture& f, ReportLayout& layout, int16_t rank) {
    ReportOut out;
    writeSymbolGroup(out, layout, f.run, f.settings, f.tables, rank);
    return reportLines(out.text);
}

TEST(RankPercent, CountsOnlySymbolsWithASignal) {
    struct Case {
        int16_t signal_total;
        std::vector<const char*> signals;
        std::vector<const char*> texts;
    };
    // The symbols with a signal, counted k = 0, 1, 2 and so on, get 100 - 100 * k / (total - 1),
    // rounded: a total of 4 gives 100, 67, 33 and 0. An empty signal shows "--" and takes no step.
    // With a total of 1 the divisor would be 0, and the text stays at 100.
    const Case cases[] = {
        {11,
         {"B+", "S-", "B-", "", "S+", "B+", "B+", "_+", "S-", "B+", "S+"},
         {" 100", "  90", "  80", "  --", "  70", "  60", "  50", "  40", "  30", "  20", "  10"}},
        {4, {"B+", "B-", "S+", "S-"}, {" 100", "  67", "  33", "   0"}},
        {1, {"", "B+"}, {"  --", " 100"}},
        // Signals that no tally counts can outnumber the total.
        {1, {"_+", "_-"}, {" 100", " 100"}},
        {2, {"B+", "S+", "__"}, {" 100", "   0", "-100"}},
    };
    for (const Case& c : cases) {
        // One layout for all symbols of a case, because it holds how many signals have been
        // passed; the next case starts again with a new one.
        ReportLayout layout;
        layout.signal_total = c.signal_total;
        for (size_t i = 0; i < c.signals.size(); ++i) {
            ReportOut out;
            writeRankPercent(out, layout, c.signals[i]);
            EXPECT_EQ(out.text, c.texts[i]) << "total " << c.signal_total << " symbol " << i + 1;
        }
    }
}

TEST(VolumeText, ThousandsOrMillionsWithThreeDecimals) {
    struct Case {
        float volume;
        const char* text;
    };
    // The unit changes at exactly 1000000. Smaller volumes, 0 included, are written in thousands.
    const Case cases[] = {
        {2500000, "2.500 M"}, {999000, "999.000 K"}, {1000000, "1.000 M"},
        {1234, "1.234 K"},    {0, "0.000 K"},        {123456789.0f, "123.457 M"},
    };
    for (const Case& c : cases) {
        ReportOut out;
        writeVolumeText(out, c.volume);
        EXPECT_EQ(out.text, c.text) << c.volume;
    }
}

TEST(SymbolGroup, FirstRowPlacesDescriptionAfterTheSymbolAndMarksOldData) {
    struct Case {
        const char* symb;
        bool old;
        std::string start;
    };
    // The description starts two places after the end of the symbol, but not before position 7:
    // five characters give 7, six give 8 and seven give 9. The "--" at 34 is the rank of a symbol
    // without a signal.
    const Case cases[] = {
        {"ABCDE", false, placed({{0, " ABCDE"}, {7, "FUND"}, {34, "  --"}})},
        {"ABCDEF", false, placed({{0, " ABCDEF"}, {8, "FUND"}, {34, "  --"}})},
        {"ABCDEFG", false, placed({{0, " ABCDEFG"}, {9, "FUND"}, {34, "  --"}})},
        {"A", true, placed({{0, "*A"}, {7, "FUND"}, {34, "  --"}})},
    };
    for (const Case& c : cases) {
        ReportFixture f = makeReportFixture(1, 1, 1);
        addSymbol(f, 1, c.symb, "FUND", "GROWTH");
        // Dates are numbers of years, so 0.01 is between three and four days.
        if (c.old) f.tables.sym_last_date[1] = f.run.latest_date - 0.01f;
        f.tables.symbols[1].sort_index = 1;
        ReportLayout layout = groupLayout(f, 1);
        std::vector<std::string> lines = groupLines(f, layout, 1);
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[0].substr(0, 38), c.start) << c.symb;
        EXPECT_EQ(layout.old_count, c.old ? 1 : 0) << c.symb;
    }
}

TEST(SymbolGroup, AValueThatIsNotFiniteNamesItsSymbolAndColumn) {
    ReportFixture f = makeReportFixture(3, 2, 2);
    addSymbol(f, 1, "GOOD", "FUND", "GROWTH");
    addSymbol(f, 2, "HUGE", "FUND", "GROWTH");
    // Rank 1 leads to slot 2, so the message has to name the symbol that was looked up, HUGE, and
    // not the one in the slot numbered like the rank.
    f.tables.symbols[1].sort_index = 2;
    f.tables.cells.at(2, 2).ma_w = std::numeric_limits<float>::infinity();
    ReportLayout layout = groupLayout(f, 2);
    try {
        groupLines(f, layout, 1);
        // Reached only if no exception was thrown. The exception is caught by hand because its
        // number and its text are checked as well.
        FAIL() << "an infinite value was written";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 6);
        // Only the beginning of the text is fixed; what follows the column is left open.
        EXPECT_EQ(e.detail.rfind("REPORT OF SYMBOL HUGE COLUMN 2", 0), 0u) << e.detail;
    }
}

// With one active column the TYPE field is at 53, followed by the trailing-stop field at 62;
// row 11 has 44 blanks after its label. The labels themselves are checked by the worked
// report.
TEST(SymbolGroup, TypeFieldMarksTheRowOfTheSortType) {
    // Indexed by sort type, with entry 0 unused. The value is the marked row, and 0 means none, as
    // for types 12 to 14. Two types may share a row: 2 and 3 both mark row 2.
    const int16_t marked_by_type[] = {0, 1, 2, 2, 4, 4, 5, 7, 8, 9, 11, 3, 0, 0, 0, 10};
    for (int16_t type = 1; type <= 15; ++type) {
        ReportFixture f = makeReportFixture(1, 1, 1);
        addSymbol(f, 1, "AB", "FUND", "GROWTH");
        f.tables.symbols[1].sort_index = 1;
        f.run.sort_type = type;
        ReportLayout layout = groupLayout(f, 1);
        layout.marked_row = markedRow(type);
        std::vector<std::string> lines = groupLines(f, layout, 1);
        ASSERT_EQ(lines.size(), 12u);
        for (int row = 1; row <= 11; ++row) {
            const std::string& line = lines[size_t(row - 1)];
            ASSERT_GT(line.size(), 53u);
            // For a type without a row the comparison is false throughout, so all eleven rows must
            // show a blank here.
            EXPECT_EQ(line[53], row == marked_by_type[type] ? '>' : ' ')
                << "sort type " << type << " row " << row;
            if (row == 11) {
                EXPECT_EQ(line.substr(line.size() - 44), std::string(44, ' '));
            }
        }
    }
}

TEST(SymbolGroup, LeftPartsOfRowsTwoToSeven) {
    ReportFixture f = makeReportFixture(1, 1, 1);
    addSymbol(f, 1, "AB", "FUND", "GROWTH");
    f.tables.symbols[1].sort_index = 1;
    SymbolResults& s = f.tables.symbols[1];
    // The values show the rounding to two decimals: 9.995 is stored slightly too low and gives
    // 9.99, -12.345 gives -12.35 and 0.004 gives 0.00. The sign takes the place of the blank after
    // "ROC(3)=".
    s.last_close = 9.995f;
    s.last_volume = 2500000;
    s.avg_volume = 999000;
    s.roc_1 = 0.004f;
    s.roc_3 = -12.345f;
    f.settings.volume_period = 7;
    ReportLayout layout = groupLayout(f, 1);
    std::vector<std::string> lines = groupLines(f, layout, 1);
    ASSERT_EQ(lines.size(), 12u);
    const char* left[] = {"GROWTH",        "CLOSE= 9.99",   "VOL= 2.500 M", "VOL(7)= 999.000 K",
                          "ROC(1)= 0.00%", "ROC(3)=-12.35%"};
    for (int row = 2; row <= 7; ++row) {
        // The left part is the 42 characters before the first cell. Row 2 is entry 0 of the list.
        EXPECT_EQ(lines[size_t(row - 1)].substr(0, 42), placed({{7, left[row - 2]}}, 42));
    }
    for (int row = 8; row <= 11; ++row) {
        EXPECT_EQ(lines[size_t(row - 1)].substr(0, 42), std::string(42, ' '));
    }
}

// A cell wider than its block pushes the rest of the row onto a new line.
TEST(SymbolGroup, OverlongCellContinuesOnANewLine) {
    ReportFixture f = makeReportFixture(1, 1, 1);
    addSymbol(f, 1, "AB", "FUND", "GROWTH");
    f.tables.symbols[1].sort_index = 1;
    // A block is 11 characters wide. "12345 1234.5" has 12, so from position 42 it runs past 53,
    // where the TYPE field of this row should start; that field therefore goes to position 53 of a
    // new line.
    f.tables.cells.at(1, 1).rgr_sd = 12345;
    f.tables.cells.at(1, 1).rgr_rf = 1234.5f;
    ReportLayout layout = groupLayout(f, 1);
    std::vector<std::string> lines = groupLines(f, layout, 1);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[5], placed({{7, "ROC(1)= 0.00%"}, {42, "12345 1234.5"}}));
    EXPECT_EQ(lines[6].substr(0, 62), placed({{53, " SD RF"}}, 62));
    EXPECT_EQ(lines[7].substr(0, 20), placed({{7, "ROC(3)= 0.00%"}}, 20));
}

TEST(MarkerLine, HashUnderTheSortedColumnOrTheSortedField) {
    struct Case {
        int16_t sort_type, sort_column, column_count;
        int position;  // of the "#", 0-based
        int length;
    };
    // Under a column the "#" stands at 45 + 11 * (column - 1): 45, 56 and 67. For types 12 to 14
    // it stands under a field to the right of the blocks, whatever the sort column, and each
    // further column moves it by 11, as from 79 to 90 for type 13.
    const Case cases[] = {
        {13, 1, 2, 79, 114}, {12, 2, 2, 79, 114}, {14, 1, 2, 112, 114}, {1, 2, 2, 56, 113},
        {15, 1, 3, 45, 124}, {11, 3, 3, 67, 124}, {13, 1, 3, 90, 125},
    };
    for (const Case& c : cases) {
        ReportFixture f = makeReportFixture(c.column_count, c.column_count, 1);
        f.run.sort_type = c.sort_type;
        f.run.sort_column = c.sort_column;
        ReportLayout layout = groupLayout(f, c.column_count);
        ReportOut out;
        writeMarkerLine(out, layout, f.run);
        std::vector<std::string> lines = reportLines(out.text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], placed({{c.position, "#"}}, c.length))
            << "sort type " << c.sort_type << " column " << c.sort_column;
    }
}

// Marker line after the first, third, ... group, period line after the second, fourth.
TEST(SymbolGroup, ExtraLinesAlternate) {
    ReportFixture f = makeReportFixture(3, 2, 3);
    f.run.sort_column = 2;
    for (int16_t slot = 1; slot <= 3; ++slot) {
        addSymbol(f, slot, 'S' + std::to_string(slot), "FUND", "GROWTH");
        f.tables.symbols[slot].sort_index = slot;
    }
    std::string marker = placed({{56, "#"}}, 124);
    std::string period = placed({{40, "     20"}, {51, "     50"}}, 112);
    // The layout is kept over the three groups: its group_count decides which extra line follows,
    // so a new one for each rank would not alternate.
    ReportLayout layout = groupLayout(f, 2);
    const std::string* expected[] = {&marker, &period, &marker};
    for (int16_t rank = 1; rank <= 3; ++rank) {
        std::vector<std::string> lines = groupLines(f, layout, rank);
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[11], *expected[rank - 1]) << "group " << rank;
        EXPECT_EQ(layout.group_count, rank);
    }
}

}  // namespace
