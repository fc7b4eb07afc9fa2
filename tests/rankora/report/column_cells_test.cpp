/*
 * Writes single report cells and compares them character by character, as the columns of the
 * report only line up if each cell keeps its width. A row number selects which results of a cell
 * are printed and in what form. One test walks through the formats with their rounding and sign
 * cases; the other fills every result with its own value to catch a row that reads the wrong one.
 */
#include "rankora/report/column_cells.h"

#include <gtest/gtest.h>

namespace {

// Also checks that the output's column counter moved by as many characters as were written,
// starting from an empty line.
std::string cellText(int16_t row, const CellResults& cell, const std::string& signal = "") {
    ReportOut out;
    writeCell(out, row, cell, signal);
    EXPECT_EQ(out.column, int(out.text.size()));
    return out.text;
}

TEST(ColumnCells, EveryRowFromItsOwnResults) {
    struct Case {
        int16_t row;
        CellResults cell;
        const char* signal;
        const char* text;
    };
    // Rounding comes before the choice of form: -99.96 rounds to -100 and loses its decimal, while
    // 99.95f is stored just below 99.95 and prints 99.9. Exact halves go away from zero, 3.25 to
    // 3.3 and -0.25 to -0.3. The bracket of rows 3, 9 and 10 tests the unrounded value, so 49.99
    // prints as (50.0. A count of four digits overflows its field and gets a %. The channel state
    // is rounded with halves to even: 0.5 becomes 0 and prints S, 1.5 becomes 2 and prints a dash.
    const Case cases[] = {
        {1, {.roc_w = 99.9f}, "B+", " 99.9 B+"},
        {1, {.roc_w = 100.2f}, "S-", "  100 S-"},
        {1, {.roc_w = -123.4f}, "_+", " -123 _+"},
        {1, {.roc_w = 99.95f}, "", " 99.9 "},
        {1, {.roc_w = -99.96f}, "B-", " -100 B-"},
        {2, {.ma_w = 3.25f, .ma_w_cross = 9, .trend_dir = 1}, "", "  3.3+9"},
        {2, {.ma_w = -0.04f, .ma_w_cross = 10, .trend_dir = -1}, "", " -0.0-10"},
        {2, {.ma_w_cross = 123, .ma_w_cross_signed = -5}, "", "  0.0 123"},
        {2, {.ma_w_cross = 1234, .trend_dir = 2}, "", "  0.0 %1234"},
        {3, {.stoc = 49.99f, .stoc_diff = 0.5f, .channel_state_col = 1}, "", "(50.0+L"},
        {3, {.stoc = 50, .stoc_diff = -1, .channel_state_col = 0}, "", " 50.0-S"},
        {3, {.stoc = 100, .channel_state_col = -1}, "", "  100 -"},
        {3, {.stoc = 5, .channel_state_col = 0.5f}, "", "( 5.0 S"},
        {3, {.stoc = 75, .channel_state_col = 1.5f}, "", " 75.0 -"},
        {3, {.stoc = 60, .channel_state_col = 0.6f}, "", " 60.0 L"},
        {4,
         {.macd_col = -2.5f, .macd_col_dir = -1, .macd_cross = 123, .macd_cross_signed = -1},
         "",
         " -2.5-123"},
        {4, {.macd_col = 150, .macd_col_dir = 1}, "", "  150+0"},
        {5, {.rgr = 12.345f}, "", " 12.3 RGR"},
        {6, {.rgr_rf = 0.25f, .rgr_sd = 1.5f}, "", "  1.5 0.3"},
        {6, {.rgr_rf = -0.25f, .rgr_sd = 1.5f}, "", "  1.5-0.3"},
        {6, {.rgr_rf = 9.96f}, "", "  0.0 10.0"},
        {7, {.eff = 45.6f, .eff_diff = -0.1f}, "", " 45.6-EFF"},
        {8, {}, "", "  0.0 DMI"},
        {8, {.dmi = -7.5f, .dmi_diff = 2}, "", " -7.5+DMI"},
        {9, {.rsi_col = 72.25f, .rsi_col_diff = 1}, "", " 72.3+RSI"},
        {9, {.rsi_col = 49.96f, .rsi_col_diff = -1}, "", "(50.0-RSI"},
        {10, {.mfi = 12.5f, .mfi_diff = -2}, "", "(12.5-MFI"},
        {10, {.mfi = 99.96f, .mfi_diff = 1}, "", "  100+MFI"},
        {11, {.roc = -5.55f, .roc_diff = 0.1f}, "", " -5.6+ROC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellText(c.row, c.cell, c.signal), c.text) << "row " << c.row;
    }
}

// A value written into a cell must come from that row's own result: every other result
// of the cell holds a decoy that would show.
TEST(ColumnCells, RowsIgnoreTheOtherResults) {
    // The signed counts 44 and 99 belong to no row's text: the sign in front of a count comes from
    // the direction, as in 22.0+33 and 77.0-88.
    CellResults decoys{.roc_w = 11,
                       .ma_w = 22,
                       .ma_w_cross = 33,
                       .ma_w_cross_signed = 44,
                       .trend_dir = 1,
                       .rgr = 55,
                       .rgr_rf = 6,
                       .rgr_sd = 66,
                       .macd_col = 77,
                       .macd_col_dir = -1,
                       .macd_cross = 88,
                       .macd_cross_signed = 99,
                       .eff = 12,
                       .eff_diff = 1,
                       .dmi = 23,
                       .dmi_diff = -1,
                       .rsi_col = 34,
                       .rsi_col_diff = 1,
                       .roc = 45,
                       .roc_diff = -1,
                       .stoc = 56,
                       .stoc_diff = 1,
                       .mfi = 67,
                       .mfi_diff = -1,
                       .channel_state_col = 1};
    // Entry 0 only fills the place of a row 0. The signal is passed to every row but may show on
    // row 1 alone.
    const char* texts[] = {"",          " 11.0 B+",  " 22.0+33",  " 56.0+L",
                           " 77.0-88",  " 55.0 RGR", " 66.0 6.0", " 12.0+EFF",
                           " 23.0-DMI", "(34.0+RSI", " 67.0-MFI", " 45.0-ROC"};
    for (int16_t row = 1; row <= 11; ++row) {
        EXPECT_EQ(cellText(row, decoys, "B+"), texts[row]) << "row " << row;
    }
}

}  // namespace
