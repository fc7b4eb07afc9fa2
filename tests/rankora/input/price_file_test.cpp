/*
 * Feeds price lines held in memory through the CSV reader and checks the bars, the console text
 * and the way each bad input ends. There are three outcomes to keep apart: a file that breaks the
 * format comes back as a PriceFault with no bars loaded, a fatal condition throws FatalError with
 * a number and a detail, and the quit key throws ProgramEnd. The helpers size the history first
 * and then read, since the reader fills tables that must already have room. Bars, fields and line
 * numbers all count from 1.
 */
#include "rankora/input/price_file.h"

#include <gtest/gtest.h>

#include "common/calendar.h"
#include "common/fatal.h"
#include "platform/console.h"

namespace {

// The output object points at the console of the same struct, so a run is passed by reference and
// not copied: a copy would still print to the first one's console.
struct Loaded {
    platform::ScriptedConsole console;
    ConsoleOut out{&console};
    IndicatorSettings settings;
    PriceHistory history;
};

// Allocates one bar more than there are lines, so the slot after the last bar can be read and is
// expected to be still empty. The default end date of 3000 lies after every date used here and
// cuts nothing off.
PriceFault faultOf(Loaded& run, const std::vector<std::string>& lines, float end_date = 3000) {
    sizePriceHistory(run.history, int16_t(lines.size() + 1));
    return readPriceFile(run.out, "TEST", lines, end_date, run.settings, run.history);
}

// Loads a file that keeps the format.
void load(Loaded& run, const std::vector<std::string>& lines, float end_date = 3000) {
    // A fault is a return value and not an exception, so without this check a refused file would
    // look like a load of no bars.
    PriceFault fault = faultOf(run, lines, end_date);
    EXPECT_FALSE(fault) << faultText(fault);
}

// Returns -1 when nothing was thrown, which differs from the error numbers expected by the
// callers.
int errorOf(const std::vector<std::string>& lines) {
    Loaded run;
    try {
        load(run, lines);
    } catch (const FatalError& e) {
        return e.number;
    }
    return -1;
}

TEST(SplitCsvLine, FieldsAndTheNormalisedDate) {
    std::vector<std::string> fields = splitCsvLine("3-9-2009,12.5, 13.25 ,12,0,900");
    // Slot 0 is unused, so six fields give a size of 7.
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[1], "03/09/2009");
    EXPECT_EQ(fields[3], " 13.25 ");
    EXPECT_EQ(fields[6], "900");
    EXPECT_EQ(splitCsvLine("12/25/2009")[1], "12/25/2009");
    // Ten fields are the most a line may have, 11 slots with the unused one; the eleventh field
    // below raises error 9.
    EXPECT_EQ(splitCsvLine("1/5/2009,1,2,3,4,5,6,7,8,9").size(), 11u);
    EXPECT_EQ(errorOf({"1/5/2009,1,2,3,4,5,6,7,8,9,10"}), 9);
}

TEST(ReadPriceFile, TheWorkedLineWithItsZeroClose) {
    Loaded run;
    load(run, {"3-9-2009,12.5,13.25,12,0,900"});
    const PriceHistory& h = run.history;
    EXPECT_EQ(h.last_bar, 1);
    EXPECT_EQ(h.bar_date[1], "03/09/2009");
    EXPECT_EQ(h.bar_open[1], 12.5f);
    EXPECT_EQ(h.bar_high[1], 13.25f);
    EXPECT_EQ(h.bar_low[1], 12.0f);
    // A close of 0 is replaced by 0.001, so a loaded close is not 0 and can be divided by.
    EXPECT_EQ(h.bar_close[1], 0.001f);
    EXPECT_EQ(h.bar_volume[1], 900.0f);
    EXPECT_EQ(h.bar_date[0], "");
    EXPECT_EQ(h.bar_close[2], 0.0f);
}

TEST(ReadPriceFile, ZeroPricesVolumesAndMissingFields) {
    Loaded run;
    load(run, {"1/5/2009,0,0,0,0,-1", "1/6/2009,0,6,4,5,-1294967296", "1/7/2009, ,7,5,6",
               "1/8/2009,1.1,1.2,1.0,1.15,2500000"});
    const PriceHistory& h = run.history;
    EXPECT_EQ(h.bar_open[1], 0.001f);
    EXPECT_EQ(h.bar_high[1], 0.001f);
    EXPECT_EQ(h.bar_low[1], 0.001f);
    EXPECT_EQ(h.bar_close[1], 0.001f);
    // A float cannot hold 4294967295 and rounds it to 4294967296, so the expected value goes
    // through the same narrowing.
    EXPECT_EQ(h.bar_volume[1], float(4294967295.0));
    EXPECT_EQ(h.bar_open[2], 0.0f) << "an open of 0 stays when the close is not 0";
    EXPECT_EQ(h.bar_volume[2], 3000000000.0f);
    EXPECT_EQ(h.bar_open[3], 0.0f) << "a field of blanks reads as 0";
    EXPECT_EQ(h.bar_volume[3], 0.0f) << "a missing volume reads as 0";
    EXPECT_EQ(h.bar_close[4], 1.15f);
}

TEST(ReadPriceFile, LoadingStopsAtTheEndDateAndAtABlankLine) {
    // The line after the blank one is no data: its date is not looked at.
    const std::vector<std::string> lines = {"1/5/2009,1,1,1,1,1", "1/6/2009,2,2,2,2,2",
                                            "1/8/2009,3,3,3,3,3", "  ", "1/2/2009,4,4,4,4,4"};
    Loaded all;
    load(all, lines);
    EXPECT_EQ(all.history.last_bar, 3) << "the blank line ends the data";
    // Five lines plus the spare bar; the capacity follows the line count and not the three bars
    // loaded.
    EXPECT_EQ(all.history.bar_capacity, 6);
    Loaded cut;
    // The end date itself is still loaded: 01/05 gives one bar, and 01/06 stops the load.
    load(cut, lines, dateNumber("01/05/2009"));
    EXPECT_EQ(cut.history.last_bar, 1) << "stops at the first line after the end date";
    EXPECT_EQ(cut.history.bar_date[2], "");
    // An end date before the first line leaves no bars but is neither a fault nor a fatal error,
    // unlike a file without lines.
    Loaded none;
    load(none, lines, dateNumber("01/04/2009"));
    EXPECT_EQ(none.history.last_bar, 0);
    EXPECT_EQ(errorOf({}), 62) << "an empty file";
}

TEST(ReadPriceFile, BarCheckWarnsAboutLongShadows) {
    Loaded run;
    run.settings.bar_check = 1;
    // The multiplier of 2 limits both shadows: the low may not fall below 1/2 of the lower of open
    // and close, nor the high rise above 2 times the upper. Bar 1 has 4 / 10 = 0.40 and bar 2 has
    // 23 / 11 = 2.09, so both warn; bar 3 has 6 / 10 = 0.60 and 21 / 11 = 1.91 and passes.
    run.settings.bar_check_multiplier = 2;
    load(run, {"1/5/2009,10,12,4,11,100", "1/6/2009,10,23,9,11,100", "1/7/2009,10,21,6,11,100"});
    EXPECT_EQ(run.console.output,
              "       TEST, 01/05/2009, BARLOW < (0.50 x BODY LOW) @ 0.40\n"
              "       TEST, 01/06/2009, BARHIGH > (2.00 x BODY HIGH) @ 2.09\n");
    EXPECT_EQ(run.history.last_bar, 3) << "the bars are loaded unchanged";
    EXPECT_EQ(run.history.bar_low[1], 4.0f);

    Loaded off;
    // The check runs for 1; with 2 the bar that warned above passes in silence.
    off.settings.bar_check = 2;
    off.settings.bar_check_multiplier = 2;
    load(off, {"1/5/2009,10,12,4,11,100"});
    EXPECT_EQ(off.console.output, "");
}

TEST(ReadPriceFile, QuitKeyEndsTheProgramOtherKeysAreDropped) {
    for (int key : {'Q', 'q'}) {
        Loaded run;
        // The key in front of Q must be read and dropped, or it would hide the Q behind it.
        run.console.keys = {'x', key};
        EXPECT_THROW(load(run, {"1/5/2009,1,1,1,1,1", "1/6/2009,1,1,1,1,1", "1/7/2009,1,1,1,1,1"}),
                     ProgramEnd);
    }
    Loaded other;
    other.console.keys = {'x', 'y'};
    load(other, {"1/5/2009,1,1,1,1,1", "1/6/2009,1,1,1,1,1", "1/7/2009,1,1,1,1,1"});
    EXPECT_EQ(other.history.last_bar, 3);
    EXPECT_TRUE(other.console.keys.empty());
}

TEST(ReadPriceFile, TheKeyboardIsLookedAtOnTheFirstLineNotOnEveryLine) {
    std::vector<std::string> lines;
    // Builds rising dates that all exist by giving each month 28 days and each year 12 x 28 = 336:
    // day 335 is 12/28/1900 and day 336 is 1/1/1901. Rising matters, because a repeated or falling
    // date would have the file refused.
    for (int day = 0; day < 4000; ++day)
        lines.push_back(std::to_string(1 + day % 336 / 28) + "/" + std::to_string(1 + day % 28) +
                        "/" + std::to_string(1900 + day / 336) + ",1,2,0.5,1.5,100");
    Loaded run;
    load(run, lines);
    EXPECT_EQ(run.history.last_bar, 4000);
    // The first line looks, and then at most every 16th line once a few milliseconds passed.
    EXPECT_GE(run.console.poll_calls, 1);
    // An upper limit and not an exact count, since the number of looks also depends on the time
    // the load takes: 1 + 250 = 251 at most.
    EXPECT_LE(run.console.poll_calls, 1 + 4000 / 16);

    Loaded quit;
    quit.console.keys = {'Q'};
    EXPECT_THROW(load(quit, lines), ProgramEnd);
    EXPECT_EQ(quit.history.bar_close[2], 0.0f) << "the key waiting ends the load at line 1";
}

TEST(ReadPriceFile, SmoothedCloseOfTheTrailingStop) {
    Loaded run;
    // With a period of 2, bar 3 is (2 + 4) / 2 = 3 and bar 4 is (4 + 8) / 2 = 6. Bar 2 stays 0
    // although two closes are loaded by then.
    run.settings.ts_close_smoothing = 2;
    load(run,
         {"1/5/2009,1,1,1,1,1", "1/6/2009,2,2,2,2,2", "1/7/2009,4,4,4,4,4", "1/8/2009,8,8,8,8,8"});
    const PriceHistory& h = run.history;
    EXPECT_EQ(h.ts_close[1], 0.0f);
    EXPECT_EQ(h.ts_close[2], 0.0f);
    EXPECT_EQ(h.ts_close[3], 3.0f);
    EXPECT_EQ(h.ts_close[4], 6.0f);

    Loaded zero;
    // A period of 0 is raised to 1, where the average is the close itself, and here bar 1 has its
    // value too.
    zero.settings.ts_close_smoothing = 0;
    load(zero, {"1/5/2009,1,1,1,1,1", "1/6/2009,2,2,2,2,2"});
    EXPECT_EQ(zero.history.ts_close[1], 1.0f);
    EXPECT_EQ(zero.history.ts_close[2], 2.0f);
    EXPECT_EQ(zero.settings.ts_close_smoothing, 1) << "the raised period is kept";
}

TEST(ReadPriceFile, ANegativeSmoothingIsRaisedBeforeTheAverage) {
    Loaded run;
    run.settings.ts_close_smoothing = -3;
    // Raised to 1, the period gives the closes back: 1, 2, 4.
    load(run, {"1/5/2009,1,1,1,1,1", "1/6/2009,2,2,2,2,2", "1/7/2009,4,4,4,4,4"});
    EXPECT_EQ(run.history.ts_close[1], 1.0f);
    EXPECT_EQ(run.history.ts_close[2], 2.0f);
    EXPECT_EQ(run.history.ts_close[3], 4.0f);
    EXPECT_EQ(run.settings.ts_close_smoothing, 1);
}

TEST(ReadPriceFile, AFatalErrorNamesTheFileAndTheLine) {
    const std::string good = "1/5/2009,1,2,0.5,1.5,100";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int number;
        std::string detail;
    };
    // The detail counts lines of the file from 1, good ones included. A price of 4E38 is beyond
    // the largest float, about 3.4E38, and so is a volume of -1E39 in size. Error 9 also quotes
    // the line itself.
    const Case cases[] = {
        // The year first: 2025 is read as the month, and 275 x 2025 is beyond 16 bits.
        {"date with the year first",
         {good, "2025-05-19,1,2,3,4,5"},
         6,
         "PRICE FILE TEST.CSV LINE 2"},
        {"price beyond the single range",
         {good, "1/6/2009,1,2,0.5,1.5,100", "1/7/2009,1,4E38,1,1,1"},
         6,
         "PRICE FILE TEST.CSV LINE 3"},
        {"volume beyond the single range",
         {"1/7/2009,1,1,1,1,-1E39"},
         6,
         "PRICE FILE TEST.CSV LINE 1"},
        {"eleven fields",
         {good, "1/6/2009,1,2,3,4,5,6,7,8,9,10"},
         9,
         "PRICE FILE TEST.CSV LINE 2: PRICE LINE 1/6/2009,1,2,3,4,5,6,7,8,9,10"},
        {"empty file", {}, 62, "PRICE FILE TEST.CSV IS EMPTY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded run;
        try {
            load(run, c.lines);
            // Reached only when the load returns, which none of these cases may do.
            ADD_FAILURE() << "no error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, c.number);
            EXPECT_EQ(e.detail, c.detail);
        }
    }
}

TEST(ReadPriceFile, AtrRatioUsesTheBarsLoadedSoFar) {
    // Bars of high 11, low 9, close 10: every true range is 2 and ATR(20) at bar 20 is 2.
    std::vector<std::string> lines;
    for (int day = 1; day <= 21; ++day)
        lines.push_back("1/" + std::to_string(day) + "/2009,10,11,9,10,100");
    Loaded run;
    load(run, lines);
    const PriceHistory& h = run.history;
    // The ratio is the ATR divided by the close of the bar: 2 / 10 = 0.2.
    EXPECT_EQ(h.atr_ratio[20], float(2.0 / 10));
    EXPECT_EQ(h.atr_ratio[21], float(2.0 / 10));
    // At bar 1 the 19 bars not yet loaded count: bar 2 contributes the close of bar 1.
    EXPECT_EQ(h.atr_ratio[1], float(double(float((2.0 + 10.0) / 20)) / 10));

    Loaded short_file;
    load(short_file, {"1/5/2009,10,11,9,10,100", "1/6/2009,10,11,9,10,100"});
    EXPECT_EQ(short_file.history.atr_ratio[2], 0.0f) << "fewer than 20 bars allocated";
}

}  // namespace

namespace {

// Lets a failed comparison print words in place of an enum value.
const char* kindName(PriceFault::Kind kind) {
    switch (kind) {
        case PriceFault::Kind::none:
            return "none";
        case PriceFault::Kind::dates_out_of_order:
            return "dates out of order";
        case PriceFault::Kind::not_a_number:
            return "not a number";
    }
    return "?";
}

TEST(ReadPriceFile, AFileThatBreaksTheFormatIsNotLoaded) {
    using Kind = PriceFault::Kind;
    const std::string d5 = "1/5/2009,1,2,0.5,1.5,100", d6 = "1/6/2009,1,2,0.5,1.5,100",
                      d7 = "1/7/2009,1,2,0.5,1.5,100", d8 = "1/8/2009,1,2,0.5,1.5,100";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        float end_date;
        Kind kind;
        size_t line;
    };
    const float all = 3000, jan5 = dateNumber("01/05/2009"), jan4 = dateNumber("01/04/2009");
    // Dates must strictly rise, so an equal date is as wrong as a falling one, and they are
    // compared as days, not as text. NaN is refused although the C library's number parsing
    // accepts it.
    const Case cases[] = {
        {"newest first", {d8, d7, d6, d5}, all, Kind::dates_out_of_order, 2},
        {"one line out of place", {d5, d7, d6, d8}, all, Kind::dates_out_of_order, 3},
        {"a day twice", {d5, d6, d6, d7}, all, Kind::dates_out_of_order, 3},
        {"the same day written two ways",
         {d5, "01/05/2009,1,2,1,1,1"},
         all,
         Kind::dates_out_of_order,
         2},
        {"a missing-value row",
         {d5, "1/6/2009,null,null,null,null,null", d7},
         all,
         Kind::not_a_number,
         2},
        {"NaN open", {d5, "1/6/2009,NaN,2,1,1.5,100"}, all, Kind::not_a_number, 2},
        {"n/a high", {d5, "1/6/2009,1,n/a,1,1.5,100"}, all, Kind::not_a_number, 2},
        {"a dash for the low", {"1/6/2009,1,2,-,1.5,100"}, all, Kind::not_a_number, 1},
        {"#N/A close", {d5, d6, "1/7/2009,1,2,1,#N/A,100"}, all, Kind::not_a_number, 3},
        {"a number followed by text", {d5, "1/6/2009,1,2,1,1.5,100x"}, all, Kind::not_a_number, 2},
        {"a number in quotes", {d5, "1/6/2009,\"1\",2,1,1.5,100"}, all, Kind::not_a_number, 2},
        // The lines after the end date are not loaded, but they keep the format all the same.
        {"a day twice after the end date", {d5, d6, d6}, jan5, Kind::dates_out_of_order, 3},
        {"text after the end date",
         {d5, d6, "1/7/2009,1,2,1,null,100"},
         jan5,
         Kind::not_a_number,
         3},
        {"newest first from after the end date",
         {d8, d7, d6, d5},
         jan4,
         Kind::dates_out_of_order,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded run;
        // A period of 0 serves as a probe: a load would raise it to 1, so finding 0 afterwards
        // shows that the file was refused before the settings were touched.
        run.settings.ts_close_smoothing = 0;
        PriceFault fault = faultOf(run, c.lines, c.end_date);
        EXPECT_STREQ(kindName(fault.kind), kindName(c.kind));
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(run.history.last_bar, 0);
        EXPECT_EQ(run.settings.ts_close_smoothing, 0) << "a refused file leaves the settings";
        // The whole-file look of the pre-scan finds the same line.
        std::vector<std::string_view> views(c.lines.begin(), c.lines.end());
        // Takes no end date, which fits the rule that lines after the end date must keep the
        // format as well.
        PriceFault found = findPriceFault("TEST", views);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.line, c.line);
    }
    EXPECT_EQ(faultText({Kind::dates_out_of_order, 2}), "DATES OUT OF ORDER AT LINE 2");
    EXPECT_EQ(faultText({Kind::not_a_number, 17}), "NOT A NUMBER AT LINE 17");
}

TEST(ReadPriceFile, AnEmptyFieldAndAWrittenZeroCloseAreStillRead) {
    Loaded run;
    load(run, {"1/5/2009,10,,9,10.5,", "1/6/2009,0,0,0,0,100", "1/7/2009,  ,11, 9 ,0 ,  "});
    const PriceHistory& h = run.history;
    EXPECT_EQ(h.last_bar, 3);
    EXPECT_EQ(h.bar_high[1], 0.0f);
    EXPECT_EQ(h.bar_volume[1], 0.0f);
    EXPECT_EQ(h.bar_open[2], 0.001f);
    EXPECT_EQ(h.bar_close[2], 0.001f);
    EXPECT_EQ(h.bar_open[3], 0.001f) << "blanks around a number or alone are no text";
    EXPECT_EQ(h.bar_high[3], 11.0f);
    EXPECT_EQ(h.bar_low[3], 9.0f);
    EXPECT_EQ(h.bar_close[3], 0.001f);
}

TEST(LastLinesFault, ThePreScanLooksAtTheLastTwoLinesAndThenAtTheWholeFile) {
    using Kind = PriceFault::Kind;
    struct Case {
        const char* name;
        std::vector<std::string_view> lines;
        Kind kind;
        size_t line;
    };
    const Case cases[] = {
        {"in order", {"1/5/2009,1,1,1,1,1", "1/6/2009,1,1,1,1,1"}, Kind::none, 0},
        {"one line", {"1/5/2009,1,1,1,1,1"}, Kind::none, 0},
        // Newest first: the last line gives it away, the first fault is named.
        {"newest first",
         {"1/7/2009,1,1,1,1,1", "1/6/2009,1,1,1,1,1", "1/5/2009,1,1,1,1,1"},
         Kind::dates_out_of_order,
         2},
        {"last day twice",
         {"1/5/2009,1,1,1,1,1", "1/6/2009,1,1,1,1,1", "1/6/2009,1,1,1,1,1"},
         Kind::dates_out_of_order,
         3},
        {"null last row",
         {"1/5/2009,1,1,1,1,1", "1/6/2009,null,null,null,null,null"},
         Kind::not_a_number,
         2},
        // A fault before the last two lines is left to the load.
        {"middle fault",
         {"1/5/2009,1,1,1,1,1", "1/5/2009,1,1,1,1,1", "1/6/2009,1,1,1,1,1", "1/7/2009,1,1,1,1,1"},
         Kind::none,
         0},
        // Lines after a blank one are no data: their order breaks nothing.
        {"after a blank line",
         {"1/5/2009,1,1,1,1,1", "", "1/7/2009,1,1,1,1,1", "1/6/2009,1,1,1,1,1"},
         Kind::none,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriceFault fault = lastLinesFault("TEST", c.lines, c.lines.size() - 1);
        EXPECT_STREQ(kindName(fault.kind), kindName(c.kind));
        EXPECT_EQ(fault.line, c.line);
    }
}

}  // namespace

namespace {

// The bar check on a file that is refused, one that ends the program and one that loads.
TEST(ReadPriceFile, BarCheckWarningsAreShownForAFileThatIsReadOnly) {
    const std::string shadow = "1/5/2009,10,12,4,11,100";  // a BARLOW warning
    const std::string warning = "       TEST, 01/05/2009, BARLOW < (0.50 x BODY LOW) @ 0.40\n";
    auto checked = [](Loaded& run) {
        run.settings.bar_check = 1;
        run.settings.bar_check_multiplier = 2;
    };
    Loaded refused;
    checked(refused);
    EXPECT_TRUE(faultOf(refused, {shadow, "1/6/2009,10,12,9,11,100", "1/6/2009,1,1,1,1,1"}));
    EXPECT_EQ(refused.console.output, "") << "nothing more than for a missing file";

    Loaded fatal;
    checked(fatal);
    EXPECT_THROW(faultOf(fatal, {shadow, "1/6/2009,1,2,3,4,5,6,7,8,9,10"}), FatalError);
    EXPECT_EQ(fatal.console.output, warning) << "the lines before the error are shown";

    Loaded quit;
    checked(quit);
    // The key is waiting before the load starts, yet bar 1 is loaded and its warning shown before
    // the program ends.
    quit.console.keys = {'Q'};
    EXPECT_THROW(faultOf(quit, {shadow, "1/6/2009,10,12,9,11,100"}), ProgramEnd);
    EXPECT_EQ(quit.console.output, warning) << "the line loaded before Q is shown";
}

}  // namespace
