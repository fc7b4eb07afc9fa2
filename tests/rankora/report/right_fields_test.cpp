/*
 * Checks the texts at the right-hand side of a symbol's rows. Most cases go through field, which
 * builds a run with one symbol, lets the case change the results and returns what a single writer
 * puts out for one row. Month texts and day counts are called directly, and the last test writes a
 * whole group to show how a field that is too wide moves the rest of its row.
 */
#include "rankora/report/right_fields.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/calendar.h"
#include "rankora/report/symbol_group.h"
#include "tests/rankora/report/report_fixture.h"

namespace {

// One symbol of a one-column run, not old, with the fixture's settings.
ReportFixture oneSymbol() {
    ReportFixture f = makeReportFixture(1, 1, 1);
    addSymbol(f, 1, "AB", "FUND", "GROWTH");
    f.tables.symbols[1].sort_index = 1;
    return f;
}

using Results = std::function<void(SymbolResults&)>;

// Each call starts from a new fixture, so the values of one case cannot reach the next. The setup
// has to run before the writer, which reads the results through FieldSource.
std::string field(int16_t row, const Results& setup,
                  void (*writer)(ReportOut&, int16_t, const FieldSource&)) {
    ReportFixture f = oneSymbol();
    setup(f.tables.symbols[1]);
    ReportOut out;
    writer(out, row, FieldSource{f.run, f.settings, f.tables, 1});
    return out.text;
}

TEST(RightFields, TrailingStopStateWidthsAndChannelStates) {
    struct Case {
        Results setup;
        const char* stop_field;
        const char* channel_field;
    };
    const Case cases[] = {
        {[](SymbolResults& s) {
             s.ts_side = "LONG";
             s.ts_total = 1;
             // 99.95 already takes the form without decimals and gives 100, while 9.949 keeps one
             // decimal and gives 9.9.
             s.ts_delta = 99.95f;
             s.ts_stop = 9.949f;
             s.channel_state_a = 0;
             s.channel_state_b = 1;
         },
         "LONG(100/9.9%) ", " ?LONG (S,L)"},
        {[](SymbolResults& s) {
             s.ts_side = "SHRT";
             s.ts_total = -0.1f;
             s.ts_delta = 9.96f;
             s.ts_stop = 9.95f;
             s.channel_state_a = -1;
             s.channel_state_b = 1;
         },
         // The limit chooses the wider picture; the value then rounds down into it.
         "?SHRT(10.0/ 9.9%) ", ""},
        // No trailing stop: an empty side, and no word for a channel that never broke out.
        {[](SymbolResults& s) {
             // A state of -1 in either place leaves the channel field empty, as in the case before
             // with the places exchanged.
             s.channel_state_a = 1;
             s.channel_state_b = -1;
         },
         "(0.0/0.0%) ", ""},
        {[](SymbolResults& s) {
             s.ts_side = "LONG";
             s.ts_delta = 0.04f;
             s.ts_stop = 150;
             // 0.4 and 0.6 give the same text as 0 and 1, so the states are not compared for
             // equality with whole numbers.
             s.channel_state_a = 0.4f;
             s.channel_state_b = 0.6f;
         },
         "LONG(0.0/150%) ", " ?LONG (S,L)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field(1, c.setup, writeTrailingStopField), c.stop_field);
        EXPECT_EQ(field(1, c.setup, writeChannelField), c.channel_field) << c.stop_field;
    }
}

TEST(RightFields, TrailingStopGainChoosesItsDecimalsBeforeRounding) {
    struct Case {
        float total;
        int16_t bars, turn_bars;
        float run_pct;
        const char* gain;
        const char* run;
    };
    // The unrounded value decides: 99.96 is below 100, keeps its decimal and becomes 100.0%, while
    // 100 itself becomes 100%. Bar counts lose their sign, but -0.04 keeps it and reads -0.0%.
    const Case cases[] = {
        {99.96f, 7, 3, 0.25f, "100.0% IN 7 BAR", " D= 0.3%, 3 "},
        {100, -250, -40, -12.34f, "100% IN 250 BAR", " D=-12.3%, 40 "},
        {-0.04f, 0, 0, -0.04f, "-0.0% IN 0 BAR", " D=-0.0%, 0 "},
    };
    for (const Case& c : cases) {
        Results setup = [&](SymbolResults& s) {
            s.ts_total = c.total;
            s.ts_bars = c.bars;
            s.ts_turn_bars = c.turn_bars;
            s.ts_run_pct = c.run_pct;
        };
        EXPECT_EQ(field(2, setup, writeTrailingStopField), c.gain);
        EXPECT_EQ(field(2, setup, writeChannelField), c.run) << c.gain;
    }
}

TEST(RightFields, MonthsTextHasAtLeastTwoCharacters) {
    struct Case {
        int16_t range_bars;
        const char* text;
    };
    // The bars are divided by 21 without their sign: 126 / 21 = 6 gives "06". 200 / 21 is not
    // whole and is written with its decimals.
    const Case cases[] = {{252, "12"}, {-126, "06"}, {21, "01"}, {0, "00"}, {200, "9.523809"}};
    for (const Case& c : cases)
        EXPECT_EQ(monthsText(c.range_bars), c.text) << c.range_bars;
}

TEST(RightFields, BarsBehindLeaveOutWeekends) {
    struct Case {
        const char* last;
        const char* latest;
        long long days;
        long long bars;
    };
    // Only Saturdays and Sundays are taken off, not holidays: 8 days with one weekend give 8 - 2 =
    // 6 bars, and 368 days with 52 weekends give 368 - 104 = 264. January 1 counts as a bar.
    const Case cases[] = {
        {"10/16/2009", "10/19/2009", 3, 1},  // Friday to Monday
        {"10/08/2009", "10/16/2009", 8, 6},  // Thursday to the next week's Friday
        {"10/16/2009", "10/16/2009", 0, 0},
        {"12/30/2009", "01/04/2010", 5, 3},      // into a new year
        {"12/31/2008", "01/02/2009", 2, 2},      // from the last day of a leap year
        {"12/31/2007", "01/02/2009", 368, 264},  // over a whole leap year
    };
    for (const Case& c : cases) {
        float last = dateNumber(c.last), latest = dateNumber(c.latest);
        EXPECT_EQ(calendarDaysBetween(last, latest), c.days) << c.last << " " << c.latest;
        EXPECT_EQ(barsBehind(last, latest, c.latest), c.bars) << c.last << " " << c.latest;
    }
}

// A trailing-stop field wider than its slot pushes the price channel onto a new line at its
// own position; the rest of the row follows there.
TEST(RightFields, AnOverlongFieldContinuesOnANewLine) {
    ReportFixture f = oneSymbol();
    SymbolResults& s = f.tables.symbols[1];
    s.ts_side = "SHRT";
    s.ts_total = -1;
    // A value too wide for its picture is written in full behind a "%", so 1234.5 becomes %1235
    // and the field outgrows its slot.
    s.ts_delta = 1234.5f;
    s.ts_stop = 1500;
    ReportLayout layout;
    layout.column_count = 1;
    layout.active_count = 1;
    layout.first_block_tab = 41;
    ReportOut out;
    writeSymbolGroup(out, layout, f.run, f.settings, f.tables, 1);
    std::vector<std::string> lines = reportLines(out.text);
    // The twelve lines of an ordinary group and the one continuation line.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0].substr(53), " ROC_W   ?SHRT(%1235/%1500%) ");
    EXPECT_EQ(lines[1], placed({{80, " SHRT (S,S)"}, {97, "AB"}}));
    // The next row starts in its usual place again; the break affects one row only.
    EXPECT_EQ(lines[2].substr(53, 9), placed({{0, " MA_W"}}, 9));
}

}  // namespace
