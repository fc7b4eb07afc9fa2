/*
 * Fills a run of three symbols by hand, ranks it, writes the whole report and compares it with a
 * stored text. smallRun gathers the settings, results and signals in one fixture; rankSymbols has
 * to run before writeReport, which goes through the symbols in rank order. The second test takes
 * the same fixture with its symbol list declared empty and cuts its expected text out of the same
 * stored report, so a change of the header or the legend needs just that one file updated.
 */
#include "rankora/report/report_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

#include "common/calendar.h"
#include "rankora/report/ranking.h"
#include "tests/rankora/report/report_fixture.h"

namespace {

// Returns the bytes of a stored report. A file that cannot be opened records a failure but still
// returns an empty string, because the ASSERT macros work only in functions returning void; the
// caller has to check for an empty text itself.
std::string fixtureText(const std::string& name) {
    // Binary mode keeps the line ends as they are stored; the report is compared with this text
    // byte for byte.
    std::ifstream file(std::string(SOURCE_DIR) + "/tests/rankora/report/fixtures/" + name,
                       std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The settings of the small run as they stand after it: the averages of the right-hand
// fields, the values the legend echoes (the second column's signal period lowered to 1),
// the tallies and two excluded categories.
void smallRunSettings(ReportFixture& f) {
    IndicatorSettings& s = f.settings;
    // The tables count from 1 and the literal arrays from 0, hence the j - 1: period 4 goes to
    // slot 1 and period 200 to slot 8.
    const int16_t ma_periods[] = {4, 8, 20, 30, 50, 100, 150, 200};
    for (int j = 1; j <= 8; ++j)
        s.ma_periods[j] = ma_periods[j - 1];
    const int16_t bb_periods[] = {10, 20, 50, 100, 150, 200};
    for (int k = 1; k <= 6; ++k)
        s.bb_periods[k] = bb_periods[k - 1];
    s.macd_period_a = 26;
    s.macd_period_b = 12;
    s.ma_w_data = 1;
    s.macd_col_kind = 1;
    s.macd_col_multiplier = 0.6f;
    s.macd_fast_factor = 0.5f;
    const int16_t stoc_2[] = {3, 7, 3}, stoc_3[] = {5, 3, 3}, signal[] = {9, 1, 9};
    for (int c = 1; c <= 3; ++c) {
        s.columns[c].stoc_period_2 = stoc_2[c - 1];
        s.columns[c].stoc_period_3 = stoc_3[c - 1];
        s.columns[c].signal_period = signal[c - 1];
    }
    // Columns 1 and 3 get the flag, and column 2, the one with signal period 1, stays as the
    // fixture made it.
    s.use_signal_line[1] = 1;
    s.use_signal_line[3] = 1;
    s.ma_kind = 0;
    s.ma_multiplier = 0.6f;
    s.dmi_smoothing = 3;
    s.dmi_multiplier = 0.5f;
    s.rsi_smoothing = 7;
    s.channel_price = 0;
    s.hilo_mode = 1;
    s.shadow_atr_multiplier = 0.67f;
    s.ts_close_smoothing = 3;
    s.ts_vol_smoothing = 5;
    s.ts_switch_delay = 0;
    // The tallies are set by hand, not counted from the signals. For the sorted column 2 they
    // agree with the symbols below: one B+ and one S-.
    s.columns[2].buy_count = 1;
    s.columns[2].sell_count = 1;
    s.columns[1].buy_count = 1;
    s.columns[1].sell_count = 3;
    f.tables.col_smoothing_tab[4] = 1;
    f.tables.col_smoothing_tab[5] = 3;
    f.tables.not_included[1] = "BONDS-";
    f.tables.not_included[2] = "CASH";
    // One past the last entry in use, as run.sym is for the symbols.
    f.tables.not_included_next = 3;
}

// Copies literals that count from 0 into result slots that count from 1, so bb[0] lands in
// bb_pct[1]. An average of -1000 is the marker for "no value", and the callers pair each such bb
// value with a previous value of 0. A list with too few values still compiles and ends in zeros.
void setAverages(SymbolResults& r, const std::array<float, 6>& bb,
                 const std::array<float, 6>& bb_prev, const std::array<float, 8>& ma) {
    for (int k = 1; k <= 6; ++k) {
        r.bb_pct[k] = bb[size_t(k - 1)];
        r.bb_pct_prev[k] = bb_prev[size_t(k - 1)];
    }
    for (int j = 1; j <= 8; ++j)
        r.ma_pct[j] = ma[size_t(j - 1)];
}

// Three symbols, two columns in use and a third without a period, ranked by MA_W of the
// second column: an old symbol first, then a short symbol without a signal in the sorted
// column, then a six-character symbol of an excluded category.
ReportFixture smallRun() {
    ReportFixture f = makeReportFixture(3, 2, 3);
    f.run.sort_type = 2;
    f.run.sort_column = 2;
    // One past the last symbol: slots 1 to 3 are in use. An empty run has 1 here.
    f.run.sym = 4;
    smallRunSettings(f);
    RunTables& t = f.tables;

    // The slots are filled in another order than the ranking gives. By MA_W of column 2, OLDCO
    // with 7 comes first and FUNDXX with -1.25 last; AB, whose second cell is not filled, stands
    // between them.
    addSymbol(f, 1, "AB", "ALPHA BETA", "GROWTH");
    // Text 4 is the signal of column 1 and text 5 that of column 2. AB gets no text 5, so it has
    // no signal in the sorted column and takes no step in the rank percent.
    t.symbol_text.at(1, 4) = "B-";
    SymbolResults& ab = t.symbols[1];
    ab.last_close = 101.25f;
    // The volumes of the three symbols lie on both sides of a million, where the unit changes:
    // 1234 is written as 1.234 K and 1500000 as 1.500 M.
    ab.last_volume = 1234;
    ab.avg_volume = 1500000;
    ab.roc_1 = 2.0f;
    ab.roc_3 = -3.5f;
    ab.ts_side = "SHRT";
    ab.ts_total = -4.5f;
    ab.ts_delta = 4.5f;
    ab.ts_stop = 10.2f;
    // The gain and run fields drop the sign of the bar counts, so -12 and -20 appear as 12 and 20.
    ab.ts_bars = -12;
    ab.ts_run_pct = 3;
    ab.ts_turn_bars = -20;
    ab.channel_state_a = 1;
    ab.channel_state_b = 0;
    ab.range_bars = -126;  // close-only
    // 150 and 151 need three digits before the point, and -99.95 sits at the edge where the
    // decimal is given up, so the widths of the fields are tried along with their values.
    setAverages(ab, {-1000, 150, -99.95f, 5, -1000, 0}, {0, 140, -99.95f, 5, 0, 0},
                {0, 150, 151, -50, -99.95f, 7, 0, 0.5f});
    ab.rsi_signal = 50;
    ab.rsi_diff = 0;
    ab.macd_pct = -0.04f;
    ab.macd_dir = -1;
    // 1000 here and 10 in the next two values are the markers for a missing range position and
    // missing extremes; AB gets no extreme dates either.
    ab.range_pos = 1000;
    ab.hh_pct = 10.0f;
    ab.ll_pct = 10.0f;
    ab.bars_since_hh = 0;
    ab.bars_since_ll = 3;
    // Fields that are left out, such as ma_w_cross, keep their defaults. The names have to follow
    // the order in which CellResults declares them, or the initializer does not compile.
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

    // The category equals not_included[1], which makes this the symbol of an excluded category.
    // Its six characters also move the description one place to the right, from position 7 to 8.
    addSymbol(f, 2, "FUNDXX", "FUND X TRUST", "BONDS-");
    t.symbol_text.at(2, 4) = "S+";
    t.symbol_text.at(2, 5) = "S-";
    SymbolResults& fund = t.symbols[2];
    // As a float 9.995 is stored slightly below that value, so two decimals give 9.99 and not
    // 10.00.
    fund.last_close = 9.995f;
    fund.last_volume = 999000;
    fund.avg_volume = 2500000;
    fund.roc_1 = 0;
    fund.roc_3 = -0.25f;
    fund.ts_side = "LONG";
    fund.ts_total = 123.4f;
    fund.ts_delta = 123.4f;
    fund.ts_stop = 100;
    fund.ts_bars = 250;
    fund.channel_state_a = 0;
    fund.channel_state_b = 0;
    fund.range_bars = 21;
    setAverages(fund, {0.04f, -0.04f, 99.96f, -1000, 2, -1000}, {0.04f, -0.05f, 100, 0, 1, 0},
                {0.05f, -0.04f, 0, 99, 100, 0, 2, 0});
    fund.rsi_signal = 0;
    fund.rsi_diff = -2;
    fund.macd_pct = 12.34f;
    fund.range_pos = 0;
    fund.hh_pct = 0;
    // A date is a number: the year plus a fraction in 366ths. The 289.0 keeps the division in
    // floating point; 289 / 366 in integers would be 0.
    fund.hh_date = 2009 + 289.0 / 366;
    fund.bars_since_hh = 0;
    fund.ll_pct = -5.25f;  // row 10 shows the distance without its sign
    fund.ll_date = 2009 + 260.0 / 366;
    fund.bars_since_ll = 20;
    // The crossing is held twice, as a plain count of bars and with the sign of its side: 5 and -5
    // go with the negative ma_w.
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
    // The four digits of macd_cross = 1234 try a crossing count much wider than those of the other
    // cells.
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
    // A last date before the latest one of the run makes the symbol old: its first row starts with
    // "*" and it raises old_count.
    t.sym_last_date[3] = dateNumber("10/08/2009");
    t.symbol_text.at(3, 4) = "B+";
    t.symbol_text.at(3, 5) = "B+";
    SymbolResults& old = t.symbols[3];
    old.last_close = 12.5f;
    old.last_volume = 2500000;
    old.avg_volume = 999000;
    old.roc_1 = -0.5f;
    old.roc_3 = 1.25f;
    old.ts_side = "LONG";
    old.ts_total = 12.34f;
    old.ts_delta = 12.34f;
    old.ts_stop = 5;
    old.ts_bars = 7;
    old.ts_run_pct = -2.5f;
    old.ts_turn_bars = 15;
    old.channel_state_a = 1;
    old.channel_state_b = 1;
    old.range_bars = 252;
    setAverages(old, {3.25f, -150, -1000, 0, 12.5f, -5.5f}, {4, -140, 0, -1, 12.5f, -6},
                {1, -100, -200, 0, 0, 0, 20, -10});
    old.rsi_signal = 45.25f;
    old.rsi_diff = 1.5f;
    old.macd_pct = 1.25f;
    old.macd_dir = 1;
    old.range_pos = 75;
    old.hh_pct = -8.25f;
    old.hh_date = 2009 + 196.0 / 366;
    old.bars_since_hh = 66;
    old.ll_pct = 30.5f;
    old.ll_date = 2009 + 68.0 / 366;
    old.bars_since_ll = 152;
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
    // The ma_w of this cell is the value that puts OLDCO at the head of the ranking.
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
    // Stops here if the stored report could not be read, since fixtureText goes on after its own
    // failure.
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> got_lines = reportLines(out.text);
    std::vector<std::string> expected_lines = reportLines(expected);
    // The loop below reads both lists with one index, so unequal lengths have to end the test
    // first.
    ASSERT_EQ(got_lines.size(), expected_lines.size());
    for (size_t i = 0; i < got_lines.size(); ++i) {
        EXPECT_EQ(got_lines[i], expected_lines[i]) << "line " << i + 1;
    }
    // The comparison by lines names the place of a difference; this one also covers whatever
    // splitting into lines leaves out.
    EXPECT_EQ(out.text, expected);
    // OLDCO is the one old symbol; OLDCO and FUNDXX have a signal in the sorted column, AB has
    // none; each of the three symbols made a group.
    EXPECT_EQ(layout.old_count, 1);
    EXPECT_EQ(layout.rank_counter, 2);
    EXPECT_EQ(layout.group_count, 3);
}

// Without symbols the header is followed at once by the legend, which counts no old data,
// and by the summary, which still reads every slot of the symbol list.
TEST(Report, NoSymbolsIsTheHeaderAndTheLegend) {
    ReportFixture f = smallRun();
    // The results stay in their slots; the run just declares that none of them is in use.
    f.run.sym = 1;
    ReportOut out;
    writeReport(out, f.run, f.settings, f.tables);
    std::vector<std::string> lines = reportLines(out.text);
    std::vector<std::string> expected = reportLines(fixtureText("small_report.txt"));
    ASSERT_GE(expected.size(), 7u);
    size_t legend = 7;
    while (legend < expected.size() && expected[legend].rfind("*=", 0) != 0)
        ++legend;
    expected.erase(expected.begin() + 7, expected.begin() + long(legend));
    // Without a legend line the erase would have removed everything after the header, and
    // expected[7] would not exist.
    ASSERT_GT(expected.size(), 7u);
    // Replaces "*=" and the one digit after it: the stored report counts one old symbol, the empty
    // run none. A count of two digits would need a longer replacement.
    expected[7].replace(0, 3, "*=0");
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

}  // namespace
