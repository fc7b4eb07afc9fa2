/*
 * Writes the report legend, the list of excluded categories and the trailing stop summary for
 * prepared runs, and compares the text with expected lines. Legend tests start from legendRun,
 * change some settings and call legendLines, then pick lines by their first words or by index.
 * Several legend texts carry over from one line to the next, so the order of the lines is part of
 * what is tested. The last two tests call their writers directly and compare the complete output.
 */
#include "rankora/report/report_legend.h"

#include <gtest/gtest.h>

#include "rankora/report/stop_summary.h"
#include "tests/rankora/report/report_fixture.h"

namespace {

// Two columns in use and a third without a period, as the fixture builds them.
ReportFixture legendRun() {
    // The third column has period 0 but still gets signal, stochastic and MACD periods, because
    // the legend's period lists include it.
    ReportFixture f = makeReportFixture(3, 2, 3);
    for (int c = 1; c <= 3; ++c) {
        f.settings.columns[c].signal_period = 9;
        f.settings.columns[c].stoc_period_2 = 3;
        f.settings.columns[c].stoc_period_3 = 3;
        f.settings.columns[c].macd_fast_period = 12;
    }
    // A factor other than 0 derives the fast MACD period from the column's period; with 0 the
    // macd_fast_period of the column is used.
    f.settings.macd_fast_factor = 0.5f;
    return f;
}

// Sets by hand the two layout values given below instead of running the header writer first, so a
// legend test does not depend on the header. The first block starts at 41, as the header tests
// expect.
std::vector<std::string> legendLines(ReportFixture& f) {
    ReportLayout layout;
    layout.column_count = f.settings.column_count;
    layout.first_block_tab = 41;
    ReportOut out;
    writeReportLegend(out, layout, f.run, f.settings, f.tables);
    return reportLines(out.text);
}

// The line that starts with `start`, or an empty text.
std::string lineStarting(const std::vector<std::string>& lines, const std::string& start) {
    // Searching backwards from position 0 can match only at the start of the line. The first match
    // wins, which matters for " DMI USED: ", a start that two legend lines share.
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0) return line;
    ADD_FAILURE() << "no line starts with " << start;
    return {};
}

// The periods echoed are those in force after the run: a signal period that a kernel
// lowered to 1 while the symbols were computed shows as 1, a column whose period is 1 is
// left out of the stochastic and signal-line lists but not of the MACD list.
TEST(Legend, PeriodListsShowTheSettingsInForceAfterTheRun) {
    // The same fixture is written three times and the changes add up, so the last check still sees
    // period 1 in column 1. The first number of a pair is the bars times the days per bar: 10 * 5
    // = 50 for column 2.
    ReportFixture f = legendRun();
    std::vector<std::string> before = legendLines(f);
    EXPECT_EQ(lineStarting(before, " RSI, EFF, ROC, MFI & DMI SIGNAL LINE"),
              " RSI, EFF, ROC, MFI & DMI SIGNAL LINE PERIODS IN COLUMNS: (20,9), (50,9), (0,9), ");

    f.settings.columns[2].signal_period = 1;  // as a kernel with too few bars leaves it
    f.settings.columns[1].period_bars = 1;
    std::vector<std::string> after = legendLines(f);
    // Column 1 is gone because its period is now 1, while the 0 of column 3 stays. Only a period
    // of exactly 1 is left out.
    EXPECT_EQ(lineStarting(after, " RSI, EFF, ROC, MFI & DMI SIGNAL LINE"),
              " RSI, EFF, ROC, MFI & DMI SIGNAL LINE PERIODS IN COLUMNS: (50,1), (0,9), ");
    EXPECT_EQ(lineStarting(after, " STOC PERIODS"),
              " STOC PERIODS IN COLUMNS: (50,3,3), (0,3,3), ");
    // Period 1 (and the 0 of the third column raised to 1): half of it rounds to even 0,
    // which is raised to 1.
    EXPECT_EQ(lineStarting(after, " MACD PERIODS"),
              " MACD PERIODS IN COLUMNS: (1,1), (25,50), (1,1), ");

    // Without a factor the fast periods are the columns' own, 12, 7 and 12. The slow ones stay 1,
    // 50 and 1, so a fast period may be larger than its slow one.
    f.settings.macd_fast_factor = 0;
    f.settings.columns[2].macd_fast_period = 7;
    EXPECT_EQ(lineStarting(legendLines(f), " MACD PERIODS"),
              " MACD PERIODS IN COLUMNS: (12,1), (7,50), (12,1), ");
}

TEST(Legend, BuyShareAndItsMarks) {
    struct Case {
        int16_t buy, sell;
        const char* share;
    };
    // The share is buy / (buy + sell): 3 and 7 give 30.0%. One star appears at 33.3% and 25.0%,
    // two at 20.0% and below, none at 50.0%. Without any signal there is nothing to divide by, so
    // blanks of underscores stand for the number and the line still gets two stars.
    const Case cases[] = {
        {3, 7, " 30.0% *"}, {1, 3, " 25.0% *"}, {0, 0, "___._% **"}, {1, 4, " 20.0% **"},
        {1, 1, " 50.0%"},   {2, 1, " 66.7%"},   {1, 2, " 33.3% *"},  {0, 5, "  0.0% **"},
    };
    for (const Case& c : cases) {
        ReportFixture f = legendRun();
        f.settings.columns[2].buy_count = c.buy;
        f.settings.columns[2].sell_count = c.sell;
        std::string line = lineStarting(legendLines(f), "  2 - ");
        // Right-aligns a count in three positions. It needs at most three digits, because the
        // number of blanks is an unsigned difference.
        auto three = [](int16_t v) {
            std::string digits = std::to_string(v);
            return std::string(3 - digits.size(), ' ') + digits;
        };
        // The line is compared in two parts: the first 72 characters hold the settings and counts,
        // and the share with its stars starts at 72.
        EXPECT_EQ(line.substr(0, 72), placed({{0, "  2 -  10, 5, 0.50, 0, EMA(50) :"},
                                              {38, "BUY= " + three(c.buy) + ","},
                                              {49, "SELL= " + three(c.sell) + ","},
                                              {61, "%>MA(50)="}},
                                             72));
        EXPECT_EQ(line.substr(72), c.share) << c.buy << "/" << c.sell;
    }
}

TEST(Legend, AveragingTextsCarryToASettingTheyDoNotKnow) {
    struct Case {
        int16_t ma_kind;
        float ma_multiplier;
        int16_t dmi_smoothing;
        float dmi_multiplier;
        int16_t rsi_smoothing;
        float rsi_multiplier;
        int16_t channel_price;
        std::vector<std::string> lines;
    };
    // The four lines are written in the order shown and share one text. In the third case the DMI
    // and RSI settings of 9 are unknown, so both repeat the SMA that the averages line has set. In
    // the last case the RSI takes the DMI's text, and the price channel then takes it from the
    // RSI.
    const Case cases[] = {
        {1,
         0.45f,
         2,
         0,
         0,
         0,
         1,
         {" BULL/BEAR & 4-200 MOVING AVERAGES USED: EMA WITH WILDER MULTIPLIER",
          " DMI USED: SMA MULTIPLIER", " RSI USED: WILDER MULTIPLIER",
          " PRICE CHANNEL & STOC L/S USED: HI/LO PRICE"}},
        {0,
         1.5f,
         1,
         0,
         3,
         0.7f,
         2,
         {" BULL/BEAR & 4-200 MOVING AVERAGES USED: EWMA WITH S&P_DTI MULTIPLIER",
          " DMI USED: EMA MULTIPLIER", " RSI USED: EWMA WITH M=  .7 MULTIPLIER",
          " PRICE CHANNEL & STOC L/S USED: EWMA WITH M=  .7 PRICE"}},
        {0,
         0,
         9,
         0,
         9,
         0,
         0,
         {" BULL/BEAR & 4-200 MOVING AVERAGES USED: EWMA WITH SMA MULTIPLIER",
          " DMI USED: SMA MULTIPLIER", " RSI USED: SMA MULTIPLIER",
          " PRICE CHANNEL & STOC L/S USED: CLOSE PRICE"}},
        // 0.45 and 1.5 name an EWMA of the averages, not of the DMI or RSI smoothing.
        {0,
         0.78f,
         3,
         0.45f,
         3,
         1.5f,
         0,
         {" BULL/BEAR & 4-200 MOVING AVERAGES USED: EWMA WITH EMA MULTIPLIER",
          " DMI USED: EWMA WITH M=  .45 MULTIPLIER", " RSI USED: EWMA WITH M=  1.5 MULTIPLIER",
          " PRICE CHANNEL & STOC L/S USED: CLOSE PRICE"}},
        // The averages' multiplier is trimmed; the DMI's and the RSI's keep the sign position
        // of their number text (a blank, or the minus).
        {1,
         0.6f,
         3,
         0.1f,
         3,
         -0.25f,
         1,
         {" BULL/BEAR & 4-200 MOVING AVERAGES USED: EMA WITH M= .6 MULTIPLIER",
          " DMI USED: EWMA WITH M=  .1 MULTIPLIER", " RSI USED: EWMA WITH M= -.25 MULTIPLIER",
          " PRICE CHANNEL & STOC L/S USED: HI/LO PRICE"}},
        {0,
         2,
         3,
         2,
         9,
         0,
         7,
         {" BULL/BEAR & 4-200 MOVING AVERAGES USED: EWMA WITH M= 2 MULTIPLIER",
          " DMI USED: EWMA WITH M=  2 MULTIPLIER", " RSI USED: EWMA WITH M=  2 MULTIPLIER",
          " PRICE CHANNEL & STOC L/S USED: EWMA WITH M=  2 PRICE"}},
    };
    for (const Case& c : cases) {
        ReportFixture f = legendRun();
        IndicatorSettings& s = f.settings;
        s.ma_kind = c.ma_kind;
        s.ma_multiplier = c.ma_multiplier;
        s.dmi_smoothing = c.dmi_smoothing;
        s.dmi_multiplier = c.dmi_multiplier;
        s.rsi_smoothing = c.rsi_smoothing;
        s.rsi_multiplier = c.rsi_multiplier;
        s.channel_price = c.channel_price;
        std::vector<std::string> lines = legendLines(f);
        std::string first = lineStarting(lines, " BULL/BEAR");
        // Finds the index of the averages line, since the other three must follow it directly. If
        // it is absent, at runs up to the size and the assertion ends the test before the reads
        // below leave the vector.
        size_t at = 0;
        while (at < lines.size() && lines[at] != first)
            ++at;
        ASSERT_LE(at + 4, lines.size());
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(lines[at + i], c.lines[i]) << "case " << c.lines[0];
    }
}

// Kind 0 names its multipliers or gives the trimmed number; the EMA with K gives the number
// text with its sign position.
TEST(Legend, MacdMultiplierLine) {
    struct Case {
        int16_t kind;
        float multiplier;
        const char* line;
    };
    // A multiplier of 0 is named SMA for kind 0 but printed as a number for kind 2, which gets the
    // K wording like kind 1. The K names also cover values near each other: 0.5 and 0.57 are both
    // WILDER, while 0.58 is already printed as a number.
    const Case cases[] = {
        {0, 0, " MACD MOVING AVERAGE USED: EWMA WITH SMA MULTIPLIER"},
        {0, 0.45f, " MACD MOVING AVERAGE USED: EWMA WITH WILDER MULTIPLIER"},
        {0, 0.78f, " MACD MOVING AVERAGE USED: EWMA WITH EMA MULTIPLIER"},
        {0, 1.5f, " MACD MOVING AVERAGE USED: EWMA WITH S&P_DTI MULTIPLIER"},
        {0, 0.6f, " MACD MOVING AVERAGE USED: EWMA WITH .6 MULTIPLIER"},
        {0, 2, " MACD MOVING AVERAGE USED: EWMA WITH 2 MULTIPLIER"},
        {1, 0.5f, " MACD MOVING AVERAGE USED: EMA WITH WILDER K MULTIPLIER"},
        {1, 0.57f, " MACD MOVING AVERAGE USED: EMA WITH WILDER K MULTIPLIER"},
        {1, 0.58f, " MACD MOVING AVERAGE USED: EMA WITH  .58 K MULTIPLIER"},
        {1, 1.0f, " MACD MOVING AVERAGE USED: EMA WITH EMA K MULTIPLIER"},
        {1, 1.55f, " MACD MOVING AVERAGE USED: EMA WITH S&P_DTI K MULTIPLIER"},
        {1, 2, " MACD MOVING AVERAGE USED: EMA WITH  2 K MULTIPLIER"},
        {1, -0.5f, " MACD MOVING AVERAGE USED: EMA WITH -.5 K MULTIPLIER"},
        {2, 0, " MACD MOVING AVERAGE USED: EMA WITH  0 K MULTIPLIER"},
    };
    for (const Case& c : cases) {
        ReportFixture f = legendRun();
        f.settings.macd_col_kind = c.kind;
        f.settings.macd_col_multiplier = c.multiplier;
        EXPECT_EQ(lineStarting(legendLines(f), " MACD MOVING"), c.line)
            << c.kind << " " << c.multiplier;
    }
}

TEST(Legend, FirstLinesAndShadowModes) {
    struct Case {
        int16_t roc_total, ma_w_data, hilo_mode;
        const char* first;
        const char* data;
        const char* shadows;
    };
    // WEEKLYIZED comes from the fixture's avg_days of 5, and a roc_total of 1 replaces it with
    // TOTAL. The hilo_mode values 2 and 0 choose the price text of the second DMI line.
    const Case cases[] = {
        {1, 0, 2, "[ COLUMNS ARE WEIGHTED ROC_W %, (TOTAL) ]", " MA_W USED: PRICE DATA",
         " DMI USED: CLOSE PRICE"},
        {0, 1, 0, "[ COLUMNS ARE WEIGHTED ROC_W %, (BAR AVG, WEEKLYIZED) ]",
         " MA_W USED: CUMM ROC DATA", " DMI USED: NORMAL HIGH & LOW PRICE"},
    };
    for (const Case& c : cases) {
        ReportFixture f = legendRun();
        f.settings.roc_total = c.roc_total;
        f.settings.ma_w_data = c.ma_w_data;
        f.settings.hilo_mode = c.hilo_mode;
        std::vector<std::string> lines = legendLines(f);
        // Ends the test here on a short legend, because index 18 is read below.
        ASSERT_GT(lines.size(), 20u);
        EXPECT_EQ(lines[0], placed({{0, "*=0"}, {40, c.first}}));
        EXPECT_EQ(lineStarting(lines, " MA_W USED: "), c.data);
        EXPECT_EQ(lineStarting(lines, " DMI USED: "), " DMI USED: WILDER MULTIPLIER");
        // Read by index, since a search for " DMI USED: " stops at the earlier multiplier line.
        EXPECT_EQ(lines[18], c.shadows);
    }
}

TEST(Legend, ExcludedCategoriesKeepTheirTrailingSeparator) {
    struct Case {
        std::vector<std::string> categories;
        int16_t next;
        const char* line;  // empty: no line
    };
    // not_included_next is the first free slot, counted from 1: it is 1 for an empty list and 8
    // after seven names. Each name is followed by a comma and a blank, and the closing text begins
    // with a blank, hence the two blanks before the bracket.
    const Case cases[] = {
        {{}, 1, ""},
        {{"BONDS-"}, 2, "    [ NOT INCLUDED: BONDS-,  ]"},
        {{"A", "B", "C", "D", "E", "F", "G"}, 8, "    [ NOT INCLUDED: A, B, C, D, E, F, G,  ]"},
    };
    for (const Case& c : cases) {
        ReportFixture f = legendRun();
        for (size_t i = 0; i < c.categories.size(); ++i)
            f.tables.not_included[int(i) + 1] = c.categories[i];
        f.tables.not_included_next = c.next;
        ReportOut out;
        writeNotIncludedLine(out, f.tables);
        // An empty list writes nothing at all, not even a line end.
        EXPECT_EQ(out.text, std::string(c.line) + (*c.line ? "\r\n" : ""));
    }
}

TEST(StopSummary, LongShareLeavesOutExcludedCategories) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> symbols;  // side, category
        const char* line;
    };
    // The share is LONG / (LONG + SHRT): 7 and 3 give 70.0%. Symbols without a side do not count,
    // so the fourth case is 1 of 2 and not 1 of 3, and no sides at all give 0.0%. A category that
    // ends in a minus is left out even if it is not in the excluded list, as the lone "-" shows; a
    // minus inside, as in "A-B", does not exclude it.
    const Case cases[] = {
        {{{"LONG", "A"},
          {"LONG", "A"},
          {"LONG", "A"},
          {"LONG", "A"},
          {"LONG", "A"},
          {"LONG", "A"},
          {"LONG", "A"},
          {"SHRT", "A"},
          {"SHRT", "A"},
          {"SHRT", "A"}},
         " TRAILING STOP, LONG PERCENT =  70.0%"},
        {{{"", "A"}, {"", "B"}}, " TRAILING STOP, LONG PERCENT =   0.0%"},
        {{{"LONG", "CASH-"}, {"SHRT", "A"}, {"LONG", "-"}},
         " TRAILING STOP, LONG PERCENT =   0.0%"},
        {{{"LONG", ""}, {"SHRT", "A-B"}, {"", "A"}}, " TRAILING STOP, LONG PERCENT =  50.0%"},
        {{{"LONG", "A"}, {"SHRT", "A"}, {"SHRT", "A"}}, " TRAILING STOP, LONG PERCENT =  33.3%"},
    };
    for (const Case& c : cases) {
        int16_t n = int16_t(c.symbols.size());
        ReportFixture f = makeReportFixture(1, 1, n);
        // Symbol slots count from 1 but the case's vector from 0, hence the s - 1.
        for (int16_t s = 1; s <= n; ++s) {
            addSymbol(f, s, "S", "D", c.symbols[size_t(s - 1)].second);
            f.tables.symbols[s].ts_side = c.symbols[size_t(s - 1)].first;
        }
        f.tables.not_included[1] = "CASH-";
        f.tables.not_included_next = 2;
        ReportOut out;
        writeStopSummary(out, f.run, f.tables);
        // The summary ends with the line of excluded categories, so the list must be filled before
        // the call.
        EXPECT_EQ(out.text, std::string(c.line) + "\r\n    [ NOT INCLUDED: CASH-,  ]\r\n");
    }
}

}  // namespace
