#include "rankora/report/report_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "rankora/report/ranking.h"
#include "tests/rankora/report/report_fixture.h"

namespace {

std::string fixtureText(const std::string& name) {
    std::ifstream file(std::string(SOURCE_DIR) + "/tests/rankora/report/fixtures/" + name,
                       std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Three symbols, two columns in use and a third without a period, ranked by MA_W of the
// second column: an old symbol first, then a short symbol without a signal in the sorted
// column, then a six-character symbol.
ReportFixture smallRun() {
    ReportFixture f = makeReportFixture(3, 2, 3);
    f.run.sort_type = 2;
    f.run.sort_column = 2;
    f.run.sym = 4;
    f.settings.columns[2].buy_count = 1;
    f.settings.columns[2].sell_count = 1;
    f.settings.columns[1].buy_count = 2;
    f.settings.columns[1].sell_count = 1;
    RunTables& t = f.tables;

    addSymbol(f, 1, "AB", "ALPHA BETA", "GROWTH");
    t.symbol_text.at(1, 4) = "B-";
    SymbolResults& ab = t.symbols[1];
    ab.last_close = 101.25f;
    ab.last_volume = 1234;
    ab.avg_volume = 1500000;
    ab.roc_1 = 2.0f;
    ab.roc_3 = -3.5f;
    t.cells.at(1, 1) = {.roc_w = 100.2f,
                        .ma_w = 0.5f,
                        .trend_dir = -1,
                        .rgr = -2.5f,
                        .rgr_rf = 12.34f,
                        .rgr_sd = 0.5f,
                        .macd_col = -0.04f,
                        .eff = 10,
                        .eff_diff = -1,
                        .dmi = 15,
                        .rsi_col = 45,
                        .roc = -123.4f,
                        .roc_diff = -1,
                        .stoc = 50,
                        .mfi = 99.96f,
                        .mfi_diff = 1,
                        .channel_state_col = -1};

    addSymbol(f, 2, "FUNDXX", "FUND X TRUST", "BONDS");
    t.symbol_text.at(2, 4) = "S+";
    t.symbol_text.at(2, 5) = "S-";
    SymbolResults& fund = t.symbols[2];
    fund.last_close = 9.995f;
    fund.last_volume = 999000;
    fund.avg_volume = 2500000;
    fund.roc_1 = 0;
    fund.roc_3 = -0.25f;
    t.cells.at(2, 1) = {.roc_w = -1.5f,
                        .ma_w = -0.75f,
                        .ma_w_cross = 5,
                        .ma_w_cross_signed = -5,
                        .trend_dir = 1,
                        .rgr = 0.25f,
                        .rgr_rf = -0.5f,
                        .rgr_sd = 1,
                        .macd_col = -1.5f,
                        .macd_col_dir = -1,
                        .macd_cross = 7,
                        .eff = 5,
                        .eff_diff = 1,
                        .dmi = 40,
                        .dmi_diff = 1,
                        .rsi_col = 30,
                        .rsi_col_diff = -1,
                        .roc = -2,
                        .stoc = 20,
                        .stoc_diff = -1,
                        .mfi = 20.5f,
                        .channel_state_col = 0};
    t.cells.at(2, 2) = {.roc_w = -3.25f,
                        .ma_w = -1.25f,
                        .ma_w_cross = 2,
                        .ma_w_cross_signed = -2,
                        .trend_dir = -1,
                        .rgr = -4,
                        .macd_col = -0.5f,
                        .macd_col_dir = 1,
                        .macd_cross = 1234,
                        .eff = 2,
                        .eff_diff = -1,
                        .dmi = 5,
                        .rsi_col = 25,
                        .rsi_col_diff = 1,
                        .roc = -6,
                        .roc_diff = -1,
                        .stoc = 10,
                        .stoc_diff = 1,
                        .mfi = 15,
                        .mfi_diff = -1,
                        .channel_state_col = 1};

    addSymbol(f, 3, "OLDCO", "OLD COMPANY INC", "VALUE");
    t.sym_last_date[3] = 2009.75f;
    t.symbol_text.at(3, 4) = "B+";
    t.symbol_text.at(3, 5) = "B+";
    SymbolResults& old = t.symbols[3];
    old.last_close = 12.5f;
    old.last_volume = 2500000;
    old.avg_volume = 999000;
    old.roc_1 = -0.5f;
    old.roc_3 = 1.25f;
    t.cells.at(3, 1) = {.roc_w = 2.5f,
                        .ma_w = 4.25f,
                        .ma_w_cross = 12,
                        .ma_w_cross_signed = 12,
                        .trend_dir = 1,
                        .rgr = 1.5f,
                        .rgr_rf = 0.25f,
                        .rgr_sd = 2,
                        .macd_col = 0.75f,
                        .macd_col_dir = 1,
                        .macd_cross = 3,
                        .eff = 35.5f,
                        .eff_diff = 1,
                        .dmi = 22.5f,
                        .dmi_diff = -1,
                        .rsi_col = 61.25f,
                        .rsi_col_diff = 1,
                        .roc = 3.75f,
                        .roc_diff = 1,
                        .stoc = 49.99f,
                        .stoc_diff = 1,
                        .mfi = 55.5f,
                        .mfi_diff = -1,
                        .channel_state_col = 1};
    t.cells.at(3, 2) = {.roc_w = 10.5f,
                        .ma_w = 7,
                        .ma_w_cross = 40,
                        .ma_w_cross_signed = 40,
                        .trend_dir = 1,
                        .rgr = 4.5f,
                        .rgr_rf = -1.75f,
                        .rgr_sd = 3.25f,
                        .macd_col = 1.25f,
                        .macd_col_dir = -1,
                        .macd_cross = 150,
                        .eff = 60,
                        .dmi = 30,
                        .dmi_diff = 1,
                        .rsi_col = 70,
                        .rsi_col_diff = -1,
                        .roc = 12,
                        .roc_diff = -1,
                        .stoc = 80,
                        .stoc_diff = -1,
                        .mfi = 45,
                        .mfi_diff = 1,
                        .channel_state_col = 0};
    return f;
}

TEST(Report, SmallRunMatchesTheWorkedReport) {
    ReportFixture f = smallRun();
    rankSymbols(f.tables, 3, f.run.sort_type, f.run.sort_column);
    ReportOut out;
    ReportLayout layout = writeReport(out, f.run, f.settings, f.tables);
    std::string expected = fixtureText("small_report.txt");
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> got_lines = reportLines(out.text);
    std::vector<std::string> expected_lines = reportLines(expected);
    ASSERT_EQ(got_lines.size(), expected_lines.size());
    for (size_t i = 0; i < got_lines.size(); ++i) {
        EXPECT_EQ(got_lines[i], expected_lines[i]) << "line " << i + 1;
    }
    EXPECT_EQ(out.text, expected);
    EXPECT_EQ(layout.old_count, 1);
    EXPECT_EQ(layout.rank_counter, 2);
    EXPECT_EQ(layout.group_count, 3);
}

TEST(Report, NoSymbolsIsTheHeaderAlone) {
    ReportFixture f = smallRun();
    f.run.sym = 1;
    ReportOut out;
    writeReport(out, f.run, f.settings, f.tables);
    std::vector<std::string> lines = reportLines(out.text);
    std::vector<std::string> expected = reportLines(fixtureText("small_report.txt"));
    ASSERT_EQ(lines.size(), 7u);
    ASSERT_GE(expected.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

}  // namespace
