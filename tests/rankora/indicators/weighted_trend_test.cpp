#include "rankora/indicators/weighted_trend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fatal.h"
#include "platform/console.h"

namespace {

ColumnSpec makeColumn(int16_t period_bars, int16_t days_per_bar, float multiplier, int16_t ma_type,
                      int16_t h_period, int16_t smoothing) {
    ColumnSpec column;
    column.period_bars = period_bars;
    column.days_per_bar = days_per_bar;
    column.multiplier = multiplier;
    column.ma_type = ma_type;
    column.h_period = h_period;
    column.smoothing = smoothing;
    return column;
}

// A symbol, its settings and the console the computation writes to.
struct Trend {
    platform::ScriptedConsole console;
    ConsoleOut out{&console, 0};
    PriceHistory history;
    IndicatorSettings settings;

    // closes of bars 1, 2, ...; the file had one line more than the bars.
    explicit Trend(const std::vector<float>& closes) {
        sizePriceHistory(history, int16_t(closes.size() + 1));
        for (size_t i = 0; i < closes.size(); ++i)
            history.bar_close[int(i) + 1] = closes[i];
        history.last_bar = int16_t(closes.size());
        settings.avg_days = 5;
        settings.roc_total = 0;
        settings.ma_w_data = 0;
        settings.quiet = 0;
    }
    TrendResult compute(ColumnSpec& column) {
        return computeWeightedTrend(out, history, settings, column);
    }
};

std::vector<float> closesFrom(std::initializer_list<float> values) {
    return values;
}

// PERIOD_BARS 2, DAYS_PER_BAR 1, simple averages (EWMA with M = 0), H 3, SMOOTHING 1: the
// grouped bars are the days 3 to 6, each close against its own average of two.
TEST(WeightedTrend, RiseFallAndFlatSeries) {
    const struct {
        const char* name;
        std::vector<float> closes;
        float ma_w;
        float deviation;
        float roc_w;
        int16_t trend_mark, signal_code, crossover_count;
        const char* line;
    } cases[] = {
        // Grouped closes 3 4 5 6 with changes 50, 33.3, 25, 20 %. MA_W history
        // 100/7, 100/9, 100/11; ROC_W = 5 * (25 + 20) / 2; positive down to grouped bar 0.
        {"rise", closesFrom({1, 2, 3, 4, 5, 6}), 100.0f / 11, -2.405002f, 112.5f, 1, 1, 3,
         "  TREND_IND(2,1,0.00,EWMA2)    MA=  9.1%, H(3)= -2.4, WGT_ROC_A= 112.50% BUY+\n"},
        // Grouped closes 4 3 2 1 with changes -20, -25, -33.3, -50 %. MA_W history
        // -100/7, -20, -100/3; grouped bar 1 has no average yet and turns positive.
        {"fall", closesFrom({6, 5, 4, 3, 2, 1}), -100.0f / 3, -10.79365f, -208.33334f, -1, -1, 2,
         "  TREND_IND(2,1,0.00,EWMA2)    MA=-33.3%, H(3)=-10.8, WGT_ROC_A=-208.33% SEL-\n"},
        // Every difference is 0 until grouped bar 1, which has no average.
        {"flat", closesFrom({10, 10, 10, 10, 10, 10}), 0, 0, 0, 1, 1, 2,
         "  TREND_IND(2,1,0.00,EWMA2)    MA=  0.0%, H(3)=  0.0, WGT_ROC_A=  0.00% BUY+\n"},
    };
    for (const auto& c : cases) {
        Trend t(c.closes);
        ColumnSpec column = makeColumn(2, 1, 0.0f, 0, 3, 1);
        TrendResult r = t.compute(column);
        EXPECT_TRUE(r.computed) << c.name;
        EXPECT_FLOAT_EQ(r.ma_w, c.ma_w) << c.name;
        EXPECT_NEAR(r.history_deviation, c.deviation, 2e-5) << c.name;
        EXPECT_FLOAT_EQ(r.roc_w, c.roc_w) << c.name;
        EXPECT_EQ(r.trend_mark, c.trend_mark) << c.name;
        EXPECT_EQ(r.signal_code, c.signal_code) << c.name;
        EXPECT_EQ(r.crossover_count, c.crossover_count) << c.name;
        EXPECT_FALSE(r.short_history) << c.name;
        EXPECT_EQ(t.console.output, c.line) << c.name;
    }
}

TEST(WeightedTrend, TrendMarkComparesWithTheAverageTwoDaysEarlier) {
    // The daily average of two closes at the last day against the one two days earlier;
    // the day in between would give the opposite mark every time.
    const struct {
        std::vector<float> closes;
        int16_t trend_mark;
    } cases[] = {
        {{1, 5, 4, 3}, 1},   // 3.5 against 3 (4.5 the day before)
        {{1, 5, 3, 3}, 1},   // 3 against 3: no fall is a rise
        {{5, 1, 2, 3}, -1},  // 2.5 against 3 (1.5 the day before)
    };
    for (const auto& c : cases) {
        Trend t(c.closes);
        t.settings.quiet = 1;
        ColumnSpec column = makeColumn(2, 1, 0.0f, 0, 1, 1);
        EXPECT_EQ(t.compute(column).trend_mark, c.trend_mark) << c.closes[2];
    }
}

TEST(WeightedTrend, QuietWritesNoTrendLine) {
    Trend t(closesFrom({1, 2, 3, 4, 5, 6}));
    t.settings.quiet = 1;
    ColumnSpec column = makeColumn(2, 1, 0.0f, 0, 3, 1);
    EXPECT_TRUE(t.compute(column).computed);
    EXPECT_EQ(t.console.output, "");
}

TEST(WeightedTrend, TooLittleHistoryForTheFirstTest) {
    // PERIOD_BARS 2 and DAYS_PER_BAR 1 need 1 * (2 + 1) + 1 = 4 days.
    Trend t(closesFrom({1, 2, 3}));
    ColumnSpec column = makeColumn(2, 1, 0.0f, 0, 1, 1);
    TrendResult r = t.compute(column);
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(r.ma_w, 0.0f);
    EXPECT_EQ(r.roc_w, 0.0f);
    EXPECT_EQ(r.signal_code, 0);
    EXPECT_EQ(r.trend_mark, 0);
    EXPECT_EQ(r.crossover_count, 0);
    EXPECT_EQ(t.console.output, "");
}

TEST(WeightedTrend, TooFewGroupedBarsRingsAndAsksForMoreHistory) {
    const struct {
        std::vector<float> closes;
        ColumnSpec column;
        const char* line;
    } cases[] = {
        // Four days pass the first test; with SMOOTHING 2 the second grouped bar would
        // start on day 2, so one grouped bar of one day is missing.
        {closesFrom({1, 2, 3, 4}), makeColumn(2, 1, 0.0f, 0, 1, 2),
         "<BEL>         2  NEED MORE PRICE HISTORY 2,  1 MORE BARS\n"},
        // 30 days, 5-day bars, SMOOTHING 10: grouped bars start after days 25, 20, 15; the
        // fourth would start on day 10.
        {std::vector<float>(30, 7.0f), makeColumn(4, 5, 0.0f, 0, 1, 10),
         "<BEL>         20  NEED MORE PRICE HISTORY 2,  5 MORE BARS\n"},
    };
    for (const auto& c : cases) {
        Trend t(c.closes);
        t.console.mark_effects = true;
        t.settings.quiet = 1;  // written whatever quiet says
        ColumnSpec column = c.column;
        TrendResult r = t.compute(column);
        EXPECT_FALSE(r.computed);
        EXPECT_EQ(r.signal_code, 0);
        EXPECT_EQ(t.console.output, c.line);
    }
}

TEST(WeightedTrend, ZeroSmoothingAverageAtAGroupedBarStart) {
    // The first grouped bar starts after day 2, whose close is 0.
    Trend t(closesFrom({3, 0, 4, 8, 16}));
    t.settings.quiet = 1;
    ColumnSpec column = makeColumn(2, 1, 0.0f, 0, 1, 1);
    TrendResult r = t.compute(column);
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(r.ma_w, 0.0f);
    EXPECT_EQ(r.signal_code, 0);
    EXPECT_EQ(t.console.output, " DTI ROC2 = 0\n");
}

TEST(WeightedTrend, GroupsDaysFromTheLastDayBackwards) {
    // 30 days of close = day number, 5-day bars, SMOOTHING 1: grouped bars end on days 10,
    // 15, 20, 25 and 30 (the sixth would start on day 0). Grouped closes 10 ... 30, the
    // last two changes 25 % and 20 %, so R = 22.5.
    const struct {
        int16_t roc_total, avg_days;
        float roc_w;
        const char* roc_text;
    } cases[] = {
        {1, 5, 45.0f, ", WGT_ROC= 45.00% "},     // PERIOD_BARS * R
        {0, 5, 22.5f, ", WGT_ROC_A= 22.50% "},   // 5 / 5 * R
        {0, 21, 94.5f, ", WGT_ROC_A= 94.50% "},  // 21 / 5 * R
    };
    for (const auto& c : cases) {
        std::vector<float> closes;
        for (int i = 1; i <= 30; ++i)
            closes.push_back(float(i));
        Trend t(closes);
        t.settings.roc_total = c.roc_total;
        t.settings.avg_days = c.avg_days;
        ColumnSpec column = makeColumn(2, 5, 0.0f, 0, 1, 1);
        TrendResult r = t.compute(column);
        EXPECT_FLOAT_EQ(r.ma_w, 100.0f / 11);  // 30 against (25 + 30) / 2
        EXPECT_EQ(r.roc_w, c.roc_w);
        EXPECT_EQ(r.crossover_count, 4);  // grouped bars 1 to 5 all above
        EXPECT_EQ(r.trend_mark, 1);       // 10-day average 25.5 against 23.5 two days earlier
        EXPECT_NE(t.console.output.find(c.roc_text), std::string::npos) << t.console.output;
        EXPECT_NE(t.console.output.find("TREND_IND(2,5,0.00,EWMA10)"), std::string::npos);
    }
}

TEST(WeightedTrend, ThirtyDaysWithSmoothingThreeGiveTwentySixGroupedBars) {
    // Close = day number: the 3-day average at day b is b - 1, so grouped bar g (ending on
    // day 4 + g) changes by 1 / (2 + g). All differences are positive down to grouped bar 0,
    // so the crossover count is G - 1.
    std::vector<float> closes;
    for (int i = 1; i <= 30; ++i)
        closes.push_back(float(i));
    Trend t(closes);
    t.settings.avg_days = 1;
    ColumnSpec column = makeColumn(10, 1, 0.0f, 0, 1, 3);
    TrendResult r = t.compute(column);
    ASSERT_TRUE(r.computed);
    EXPECT_EQ(r.crossover_count, 25);
    EXPECT_NEAR(r.ma_w, (30.0 / 25.5 - 1) * 100, 1e-4);  // against the mean of 21 ... 30
    double r_expected = 0;
    for (int g = 17; g <= 26; ++g)
        r_expected += 100.0 / (2 + g) / 10;
    EXPECT_NEAR(r.roc_w, r_expected, 1e-4);
}

TEST(WeightedTrend, RocWTotalAndBarAverage) {
    // Day-to-day changes alternate between 1 % and 0 %: the average of the last ten is
    // 0.5 %. TOTAL over ten bars is 5.00 %, BAR AVG over 5 days 2.50 %.
    std::vector<float> closes = {100, 100};
    for (int i = 0; i < 11; ++i)
        closes.push_back(i % 2 == 0 ? closes.back() * 1.01f : closes.back());
    const struct {
        int16_t roc_total;
        float roc_w;
        const char* text;
    } cases[] = {{1, 5.0f, ", WGT_ROC=  5.00% "}, {0, 2.5f, ", WGT_ROC_A=  2.50% "}};
    for (const auto& c : cases) {
        Trend t(closes);
        t.settings.roc_total = c.roc_total;
        ColumnSpec column = makeColumn(10, 1, 0.0f, 0, 1, 1);
        TrendResult r = t.compute(column);
        EXPECT_NEAR(r.roc_w, c.roc_w, 1e-4);
        EXPECT_NE(t.console.output.find(c.text), std::string::npos) << t.console.output;
    }
}

TEST(WeightedTrend, CrossoverCountStopsAtTheLastSignChange) {
    // SMOOTHING 1 and 1-day bars: days 3 to 7 are grouped bars 1 to 5. With PERIOD_BARS 2
    // and a simple average the difference at g is (X(g) - X(g-1)) / 2.
    const struct {
        std::vector<float> grouped;
        int16_t count;
    } cases[] = {
        {{10, 8, 6, 7, 9}, 1},     // + + then - at grouped bar 3
        {{10, 8, 8, 9, 10}, 1},    // + + then exactly 0
        {{10, 12, 11, 10, 9}, 2},  // - - - then + at grouped bar 2
        {{5, 6, 7, 8, 9}, 4},      // + down to grouped bar 1 (no average: X itself)
        {{9, 8, 7, 6, 5}, 3},      // - down to grouped bar 2, grouped bar 1 is +
    };
    for (const auto& c : cases) {
        std::vector<float> closes = {1, 1};
        closes.insert(closes.end(), c.grouped.begin(), c.grouped.end());
        Trend t(closes);
        t.settings.quiet = 1;
        ColumnSpec column = makeColumn(2, 1, 0.0f, 0, 1, 1);
        EXPECT_EQ(t.compute(column).crossover_count, c.count) << c.grouped[4];
    }
}

TEST(WeightedTrend, CrossoverSearchEndsAfterNineHundredNinetyNineBars) {
    // CUMM ROC data of flat prices is 0 with an average of 0 everywhere, grouped bar 0
    // included: the search runs to its end, G - L - 1, and the count is L.
    const struct {
        int days;
        int16_t count;
    } cases[] = {{7, 5}, {1001, 999}, {1502, 999}};
    for (const auto& c : cases) {
        Trend t(std::vector<float>(size_t(c.days), 50.0f));
        t.settings.quiet = 1;
        t.settings.ma_w_data = 1;
        ColumnSpec column = makeColumn(2, 1, 0.0f, 0, 1, 1);
        TrendResult r = t.compute(column);
        EXPECT_EQ(r.crossover_count, c.count) << c.days;
        EXPECT_EQ(r.ma_w, 0.0f);
        EXPECT_EQ(r.signal_code, 1);
    }
}

TEST(WeightedTrend, CummRocDataTakesTheDifferenceToTheAverage) {
    // Closes double every day: compounded changes 100, 300, 700 % at grouped bars 1 to 3;
    // MA_W = 700 - (300 + 700) / 2.
    Trend t(closesFrom({1, 2, 4, 8, 16}));
    t.settings.ma_w_data = 1;
    t.settings.quiet = 1;
    ColumnSpec column = makeColumn(2, 1, 0.0f, 0, 1, 1);
    TrendResult r = t.compute(column);
    EXPECT_EQ(r.ma_w, 200.0f);
    EXPECT_EQ(r.roc_w, 500.0f);  // 5 * 100 %
}

TEST(WeightedTrend, AveragingKindOfTheColumn) {
    // The rise of days 1 to 6: grouped closes 3 4 5 6, MA_W of 6 against the average of
    // 5 and 6 by the column's kind.
    const struct {
        int16_t kind;
        float multiplier;
        double ma_w;
        const char* label;
    } cases[] = {
        {0, 0.0f, 100.0 / 11, "  TREND_IND(2,1,0.00,EWMA2)    MA="},
        {1, 0.0f, 60.0, "  TREND_IND(2,1,0.00,EMA2)     MA="},       // K = 0 keeps the seed 3.75
        {2, 0.0f, 100.0 / 9, "  TREND_IND(2,1,0.00,SWMA2)    MA="},  // 6 * 0.4 + 5 * 0.6
        {7, 0.0f, 0.0, "  TREND_IND(2,1,0.00)          MA="},        // no average at all
    };
    for (const auto& c : cases) {
        Trend t(closesFrom({1, 2, 3, 4, 5, 6}));
        ColumnSpec column = makeColumn(2, 1, c.multiplier, c.kind, 1, 1);
        TrendResult r = t.compute(column);
        EXPECT_NEAR(r.ma_w, c.ma_w, 1e-4) << c.kind;
        EXPECT_EQ(t.console.output.rfind(c.label, 0), 0u) << t.console.output;
    }
}

TEST(WeightedTrend, ColumnPeriodOneHasNoSignal) {
    // PERIOD_BARS 1 x DAYS_PER_BAR 1: grouped closes 4 and 8, MA_W 0 would be a BUY.
    Trend t(closesFrom({1, 2, 4, 8}));
    t.console.mark_effects = true;
    ColumnSpec column = makeColumn(1, 1, 0.0f, 0, 1, 1);
    TrendResult r = t.compute(column);
    EXPECT_EQ(r.signal_code, -100);
    EXPECT_EQ(r.trend_mark, 1);
    const std::string& out = t.console.output;
    EXPECT_EQ(out.rfind("  TREND_IND(1,1,0.00,EWMA1)"), 0u) << out;
    EXPECT_NE(out.find("% ___<R>+\n<N>"), std::string::npos) << out;
}

TEST(WeightedTrend, ShortHistoryAndHistoryBeyondTheGroupedBars) {
    // The rise of days 1 to 6 has G = 4 grouped bars; with PERIOD_BARS 2 a history of more
    // than 3 values starts before a full average. Beyond G it reaches before grouped bar 0,
    // whose missing values count as 0.
    for (int16_t data : {int16_t(0), int16_t(1)}) {
        for (int16_t h : {int16_t(4), int16_t(7), int16_t(200)}) {
            Trend t(closesFrom({1, 2, 3, 4, 5, 6}));
            t.settings.ma_w_data = data;
            ColumnSpec column = makeColumn(2, 1, 0.0f, 0, h, 1);
            TrendResult r;
            ASSERT_NO_THROW(r = t.compute(column)) << h;
            EXPECT_TRUE(r.short_history) << h;
            EXPECT_EQ(r.history_deviation, 0.0f) << h;
            EXPECT_FLOAT_EQ(r.roc_w, 112.5f) << h;
            if (data == 0) {
                EXPECT_FLOAT_EQ(r.ma_w, 100.0f / 11) << h;
            }
            std::string expected = ")= ----, WGT_ROC_A= 112.50%";
            EXPECT_NE(t.console.output.find(expected), std::string::npos) << t.console.output;
        }
    }
}

TEST(WeightedTrend, PeriodsBelowOneAreRaisedInTheColumn) {
    // SMOOTHING 0 works as 1 and stays 1; H_PERIOD 0 leaves an empty history (MA_W 0) with
    // ROC_W from the last change as a fraction, 5 * 0.2, and is raised by the deviation.
    Trend t(closesFrom({1, 2, 3, 4, 5, 6}));
    t.settings.quiet = 1;
    ColumnSpec column = makeColumn(2, 1, 0.0f, 0, 0, 0);
    TrendResult r = t.compute(column);
    EXPECT_EQ(column.smoothing, 1);
    EXPECT_EQ(column.h_period, 1);
    EXPECT_EQ(r.ma_w, 0.0f);
    EXPECT_FLOAT_EQ(r.roc_w, 1.0f);
    EXPECT_EQ(r.signal_code, 1);
    EXPECT_EQ(r.trend_mark, 1);

    // A negative H_PERIOD reads nothing and stays as it is.
    ColumnSpec negative = makeColumn(2, 1, 0.0f, 0, -3, 1);
    EXPECT_NO_THROW(r = t.compute(negative));
    EXPECT_EQ(negative.h_period, -3);
    EXPECT_EQ(r.ma_w, 0.0f);

    // A negative PERIOD_BARS is raised to 1 by the averages.
    ColumnSpec below = makeColumn(-1, 1, 0.0f, 0, 1, 1);
    r = t.compute(below);
    EXPECT_EQ(below.period_bars, 1);
    EXPECT_TRUE(r.computed);
}

TEST(TrendLine, WorkedLinesWithTheirColours) {
    struct Case {
        const char* name;
        ColumnSpec column;
        int16_t roc_total;
        float ma_w;
        float history_deviation;
        bool short_history;
        float roc_w;
        int16_t trend_mark;
        int16_t column_period;
        std::string screen;
    };
    const Case cases[] = {
        {"buy and rising", makeColumn(20, 1, 0.78f, 0, 5, 1), 0, 3.456f, -0.42f, false, 1.234f, 1,
         20,
         "  TREND_IND(20,1,0.78,EWMA20)  MA=<R>  3.5<N>%, H(5)= <F>-0.4<N><N>, "
         "WGT_ROC_A=<R>  1.23<N>% <R>BUY<R>+\n<N>"},
        {"short history, sell and total", makeColumn(10, 5, 1.5f, 2, 12, 1), 1, -12.34f, 0, true,
         10.5f, -1, 50,
         "  TREND_IND(10,5,1.50,SWMA50)  MA=<F>-12.3<N>%, H(12)= ----<N>, WGT_ROC=<R> "
         "10.50<N>% <F>SEL<F>-\n<N>"},
        // The line reaches column 80 with BUY: the mark does not fit and starts a line.
        {"a wide ROC_W fills the line", makeColumn(20, 1, 0.78f, 0, 5, 1), 0, 3.456f, -0.42f, false,
         574149.63f, 1, 20,
         "  TREND_IND(20,1,0.78,EWMA20)  MA=<R>  3.5<N>%, H(5)= <F>-0.4<N><N>, "
         "WGT_ROC_A=<R> %574149.63<N>% <R>BUY<R>\n+\n<N>"},
    };
    for (const Case& c : cases) {
        platform::ScriptedConsole console;
        console.mark_effects = true;
        ConsoleOut out{&console, 0};
        ColumnSpec column = c.column;
        TrendResult r;
        r.computed = true;
        r.ma_w = c.ma_w;
        r.history_deviation = c.history_deviation;
        r.short_history = c.short_history;
        r.roc_w = c.roc_w;
        r.trend_mark = c.trend_mark;
        r.signal_code = c.ma_w >= 0 ? 1 : -1;
        r.column_period = c.column_period;
        writeTrendLine(out, column, c.roc_total, r);
        EXPECT_EQ(console.output, c.screen) << c.name;
        EXPECT_EQ(out.column, 0) << c.name;
    }
}

TEST(TrendLine, AlignmentFollowsTheRoundedWidth) {
    // One blank before a value that shows one integer digit, none for two or more; 9.96
    // rounds to 10.0 and counts as two digits, 9.94 stays 9.9.
    const struct {
        float ma_w;
        const char* text;
    } cases[] = {
        {9.94f, "MA=  9.9%"},  {9.96f, "MA= 10.0%"},   {-9.94f, "MA= -9.9%"},
        {-0.04f, "MA= -0.0%"}, {123.4f, "MA= 123.4%"}, {99.96f, "MA= 100.0%"},
    };
    for (const auto& c : cases) {
        platform::ScriptedConsole console;
        ConsoleOut out{&console, 0};
        ColumnSpec column = makeColumn(20, 1, 0.78f, 0, 5, 1);
        TrendResult r;
        r.computed = true;
        r.ma_w = c.ma_w;
        r.trend_mark = 1;
        r.column_period = 20;
        writeTrendLine(out, column, 0, r);
        EXPECT_NE(console.output.find(c.text), std::string::npos) << console.output;
    }
}

// Run tables for a few symbols and two columns.
struct Store {
    IndicatorSettings settings;
    RunTables tables;
    Store() {
        settings.column_count = 2;
        sizeRunTables(tables, settings, 12);
    }
    ColumnSpec& column(int col) { return settings.columns[col]; }
    void store(int16_t sym, int16_t col, const std::string& category, const TrendResult& r) {
        tables.symbol_text.at(sym, 3) = category;
        storeWeightedTrend(tables, column(col), sym, col, r);
    }
};

TrendResult computed(int16_t signal_code, int16_t trend_mark, float ma_w, int16_t crossover) {
    TrendResult r;
    r.computed = true;
    r.signal_code = signal_code;
    r.trend_mark = trend_mark;
    r.ma_w = ma_w;
    r.roc_w = 1.5f;
    r.crossover_count = crossover;
    return r;
}

TEST(StoreWeightedTrend, SignalTextAndCells) {
    const struct {
        TrendResult result;
        const char* text;
        int16_t cross_signed;
    } cases[] = {
        {computed(1, 1, 2.5f, 4), "B+", 4},      {computed(-1, -1, -3.0f, 4), "S-", -4},
        {computed(1, -1, 0.0f, 3), "B-", 3},  // MA_W exactly 0 is a BUY, count positive
        {computed(-100, 1, -1.0f, 2), "_+", -2}, {TrendResult{}, "", 0},
    };
    for (const auto& c : cases) {
        Store s;
        s.store(2, 2, "STOCK", c.result);
        EXPECT_EQ(s.tables.symbol_text.at(2, 5), c.text);
        const CellResults& cell = s.tables.cells.at(2, 2);
        EXPECT_EQ(cell.roc_w, c.result.roc_w);
        EXPECT_EQ(cell.ma_w, c.result.ma_w);
        EXPECT_EQ(cell.ma_w_cross, c.result.crossover_count);
        EXPECT_EQ(cell.ma_w_cross_signed, c.cross_signed) << c.text;
        EXPECT_EQ(cell.trend_dir, c.result.trend_mark);
        EXPECT_EQ(s.tables.cells.at(2, 1).ma_w, 0.0f);  // the other column is untouched
    }
}

TEST(StoreWeightedTrend, BuyAndSellTallies) {
    Store s;
    s.store(1, 1, "STOCK", computed(1, 1, 1, 0));
    s.store(2, 1, "STOCK", computed(1, -1, 1, 0));
    s.store(3, 1, "A-B", computed(-1, 1, -1, 0));  // "-" not at the end
    s.store(4, 1, "", computed(-1, 1, -1, 0));
    s.store(5, 1, "STOCK", computed(-100, 1, 0, 0));  // column period 1
    s.store(6, 1, "STOCK", TrendResult{});            // not computed
    s.store(7, 1, "FUND-", TrendResult{});            // not computed, excluded category
    EXPECT_EQ(s.column(1).buy_count, 2);
    EXPECT_EQ(s.column(1).sell_count, 2);
    EXPECT_EQ(s.column(1).excluded_count, 0);
    EXPECT_EQ(s.tables.not_included_next, 1);
    EXPECT_EQ(s.column(2).buy_count, 0);
}

TEST(StoreWeightedTrend, ExcludedCategoriesAreListedOnceFromColumnOne) {
    Store s;
    for (int16_t sym : {int16_t(1), int16_t(2)}) {
        s.store(sym, 1, "FUNDS-", computed(1, 1, 1, 0));
        s.store(sym, 2, "FUNDS-", computed(-1, 1, -1, 0));
    }
    s.store(3, 2, "BONDS-", computed(1, 1, 1, 0));  // column 2 adds no category
    EXPECT_EQ(s.column(1).excluded_count, 2);
    EXPECT_EQ(s.column(2).excluded_count, 3);
    EXPECT_EQ(s.column(1).buy_count, 0);
    EXPECT_EQ(s.column(2).sell_count, 0);
    EXPECT_EQ(s.column(2).buy_count, 0);
    EXPECT_EQ(s.tables.not_included[1], "FUNDS-");
    EXPECT_EQ(s.tables.not_included[2], "");
    EXPECT_EQ(s.tables.not_included_next, 2);
    EXPECT_EQ(s.tables.symbol_text.at(1, 4), "B+");  // the signal text is still stored
}

TEST(StoreWeightedTrend, EighthDistinctCategoryIsDropped) {
    Store s;
    for (int16_t i = 1; i <= 8; ++i)
        s.store(i, 1, "C" + std::to_string(i) + "-", computed(1, 1, 1, 0));
    s.store(9, 1, "C3-", computed(1, 1, 1, 0));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(s.tables.not_included[i], "C" + std::to_string(i) + "-");
    EXPECT_EQ(s.tables.not_included_next, 8);
    EXPECT_EQ(s.column(1).excluded_count, 9);
    EXPECT_EQ(s.column(1).buy_count, 0);
}

}  // namespace
