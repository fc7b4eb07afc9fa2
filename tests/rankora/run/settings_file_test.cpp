/*
 * Checks how a settings file is read into IndicatorSettings and RunTables, and how symbol records
 * are read from a list. The settings tests start from one well-formed text, change or cut it at a
 * known place, write it to a temporary directory and read it back. They cover the field each item
 * lands in, items that spread over lines or shift, and the number and detail of the FatalError
 * that ends a bad read. Two of them also check that the run tables are still empty after a failed
 * read.
 */
#include "rankora/run/settings_file.h"

#include <gtest/gtest.h>

#include "common/fatal.h"
#include "tests/support/temp_dir.h"

namespace {

// A settings file with three columns, one record per line.
std::string settingsText(const std::string& columns =
                             "20,1,0.78,0,5,1,COLUMN ONE\r\n"
                             "40,2,1.5,1,3,2,COLUMN TWO\r\n"
                             "0,1,0.78,2,5,1,UNUSED\r\n") {
    // The order of the records is what gives them their meaning. Tests edit this text by searching
    // for a piece of it and changing the first match, so a new record must not repeat an
    // earlier-searched piece such as "3,COLUMNS". The six periods 5 to 200 form a single record on
    // two lines, and the column records come last, so column 1 is record 27 and column 3 is record
    // 29.
    return "5,AVG DAYS\r\n"
           "0,ROC TOTAL\r\n"
           "1,MA_W DATA\r\n"
           "1,QUIET\r\n"
           "1,2.5,BAR CHECK\r\n"
           "14,SORT TYPE\r\n"
           "0.5,1,0,MACD COLUMNS\r\n"
           "ATR,14,2.5,3,2,TRAILING STOP\r\n"
           "4,TS CLOSE SMOOTHING\r\n"
           "20,55,1,CHANNELS\r\n"
           "12,RANGE MONTHS\r\n"
           "0,0.5,DMI\r\n"
           "3,0.45,RSI\r\n"
           "5,10,20\r\n"
           "50,100,200\r\n"
           "0.78,1,BULL BEAR\r\n"
           "4,8,16,25,50,100,150,200,4-200\r\n"
           "14,9,RSI PERIODS\r\n"
           "26,12,1,1,MACD\r\n"
           "50,VOLUME\r\n"
           "1,MFI\r\n"
           "1,0.5,HILO\r\n"
           "3,COLUMNS\r\n"
           "12,13,14,MACD FAST\r\n"
           "9,10,11,SIGNAL\r\n"
           "1,0,1,0,USE SIGNAL LINE\r\n"
           "5,3,6,4,7,5,STOC\r\n" +
           columns;
}

// Gives the number of the FatalError that a text causes, or -1 if it is read without one. The two
// must be kept apart because 0 is itself a number that a refusal carries.
int errorOf(const std::string& text) {
    TempDir dir;
    writeFile("IND.DAT", text);
    IndicatorSettings settings;
    RunTables tables;
    try {
        readSettingsFile("IND.DAT", settings, tables, 4);
    } catch (const FatalError& e) {
        return e.number;
    }
    return -1;
}

// Nearly every item in the text differs from its neighbours, so two swapped fields would show up
// here.
TEST(SettingsFile, EveryRecordLandsInItsField) {
    TempDir dir;
    writeFile("IND.DAT", settingsText());
    IndicatorSettings s;
    RunTables tables;
    readSettingsFile("IND.DAT", s, tables, 4);
    EXPECT_EQ(s.avg_days, 5);
    EXPECT_EQ(s.roc_total, 0);
    EXPECT_EQ(s.ma_w_data, 1);
    EXPECT_EQ(s.quiet, 1);
    EXPECT_EQ(s.bar_check, 1);
    EXPECT_EQ(s.bar_check_multiplier, 2.5f);
    EXPECT_EQ(s.sort_type, 14);
    EXPECT_EQ(s.macd_fast_factor, 0.5f);
    EXPECT_EQ(s.macd_col_multiplier, 1.0f);
    EXPECT_EQ(s.macd_col_kind, 0);
    EXPECT_EQ(s.ts_type, "ATR");
    EXPECT_EQ(s.ts_period, 14.0f);
    EXPECT_EQ(s.ts_multiplier, 2.5f);
    EXPECT_EQ(s.ts_vol_smoothing, 3);
    EXPECT_EQ(s.ts_switch_delay, 2);
    EXPECT_EQ(s.ts_close_smoothing, 4);
    EXPECT_EQ(s.channel_period_a, 20);
    EXPECT_EQ(s.channel_period_b, 55);
    EXPECT_EQ(s.channel_price, 1);
    EXPECT_EQ(s.range_months, 12);
    EXPECT_EQ(s.dmi_smoothing, 0);
    EXPECT_EQ(s.dmi_multiplier, 0.5f);
    EXPECT_EQ(s.rsi_smoothing, 3);
    EXPECT_EQ(s.rsi_multiplier, 0.45f);
    // The period lists count from 1. Both lines of the record fill one list, so the last item of
    // the second line is entry 6.
    EXPECT_EQ(s.bb_periods[1], 5);
    EXPECT_EQ(s.bb_periods[6], 200);
    EXPECT_EQ(s.ma_multiplier, 0.78f);
    EXPECT_EQ(s.ma_kind, 1);
    EXPECT_EQ(s.ma_periods[1], 4);
    EXPECT_EQ(s.ma_periods[8], 200);
    EXPECT_EQ(s.rsi_period, 14);
    EXPECT_EQ(s.rsi_signal_period, 9);
    // The record "26,12,1,1" gives period B before period A.
    EXPECT_EQ(s.macd_period_b, 26);
    EXPECT_EQ(s.macd_period_a, 12);
    EXPECT_EQ(s.macd_multiplier, 1.0f);
    EXPECT_EQ(s.macd_kind, 1);
    EXPECT_EQ(s.volume_period, 50);
    EXPECT_EQ(s.mfi_kind, 1);
    EXPECT_EQ(s.hilo_mode, 1);
    EXPECT_EQ(s.shadow_atr_multiplier, 0.5f);
    EXPECT_EQ(s.column_count, 3);
    // This record holds four switches although the file has three columns, and the fourth is kept
    // as well.
    EXPECT_EQ(s.use_signal_line[1], 1);
    EXPECT_EQ(s.use_signal_line[4], 0);
    // The fast and signal records hold one item per column, but the STOC record holds pairs:
    // "5,3,6,4,7,5" gives column 2 the values 6 and 4.
    const int fast[] = {12, 13, 14}, signal[] = {9, 10, 11}, stoc2[] = {5, 6, 7},
              stoc3[] = {3, 4, 5};
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(s.columns[c].macd_fast_period, fast[c - 1]);
        EXPECT_EQ(s.columns[c].signal_period, signal[c - 1]);
        EXPECT_EQ(s.columns[c].stoc_period_2, stoc2[c - 1]);
        EXPECT_EQ(s.columns[c].stoc_period_3, stoc3[c - 1]);
    }
    const ColumnSpec& two = s.columns[2];
    EXPECT_EQ(two.period_bars, 40);
    EXPECT_EQ(two.days_per_bar, 2);
    EXPECT_EQ(two.multiplier, 1.5f);
    EXPECT_EQ(two.ma_type, 1);
    EXPECT_EQ(two.h_period, 3);
    EXPECT_EQ(two.smoothing, 2);
    // A period of 0 is stored as it stands; the column still counts towards the three.
    EXPECT_EQ(s.columns[3].period_bars, 0);
    // The run tables are sized for 4 symbols and 3 columns, all zero.
    EXPECT_EQ(tables.symbols.upper(), 4);
    // Rows and columns are one more than the counts because index 0 exists too: 4 symbols need 5
    // rows and 3 columns need 4.
    EXPECT_EQ(tables.cells.rows, 5);
    EXPECT_EQ(tables.cells.columns, 4);
    EXPECT_EQ(tables.symbol_text.columns, 7);
    EXPECT_EQ(tables.col_label_tab.upper(), 7);
}

// Items are taken one after another across line ends until all six periods are there. The checks
// on the multiplier and on the first column show that the later records still start in the right
// place.
TEST(SettingsFile, RecordFourteenMayStandOnSixLines) {
    TempDir dir;
    std::string text = settingsText();
    text.replace(text.find("5,10,20\r\n50,100,200\r\n"), 22,
                 "5\r\n10\r\n20\r\n50\r\n100\r\n200\r\n");
    writeFile("IND.DAT", text);
    IndicatorSettings s;
    RunTables tables;
    readSettingsFile("IND.DAT", s, tables, 1);
    EXPECT_EQ(s.bb_periods[4], 50);
    EXPECT_EQ(s.ma_multiplier, 0.78f);
    EXPECT_EQ(s.columns[1].period_bars, 20);
}

// A record ends by its number of items, not at the line end, so one comma too many moves
// everything after it by one item. The read still succeeds, since the surplus item is simply left
// over at the end of the file.
TEST(SettingsFile, AnUnquotedCommaInADescriptionShiftsTheLaterItems) {
    TempDir dir;
    std::string text = settingsText();
    text.replace(text.find("STOC"), 4, "STOC, X");
    writeFile("IND.DAT", text);
    IndicatorSettings s;
    RunTables tables;
    readSettingsFile("IND.DAT", s, tables, 1);
    // " X" is read where the first column's period belongs, and so on down the file.
    EXPECT_EQ(s.columns[1].period_bars, 0);
    // The items 20, 1, 0.78, 0 and 5 each land one field late. The 0.78 meant as multiplier
    // becomes the whole-number ma_type 1, and the 5 meant as h_period becomes the smoothing.
    EXPECT_EQ(s.columns[1].days_per_bar, 20);
    EXPECT_EQ(s.columns[1].multiplier, 1.0f);
    EXPECT_EQ(s.columns[1].ma_type, 1);
    EXPECT_EQ(s.columns[1].smoothing, 5);

    std::string quoted = settingsText();
    quoted.replace(quoted.find("STOC"), 4, "\"STOC, X\"");
    writeFile("IND.DAT", quoted);
    // Reads into the same settings and tables again, so the second read has to replace the shifted
    // values of the first.
    readSettingsFile("IND.DAT", s, tables, 1);
    EXPECT_EQ(s.columns[1].period_bars, 20);
    EXPECT_EQ(s.columns[1].days_per_bar, 1);
}

TEST(SettingsFile, Failures) {
    std::string text = settingsText();
    // The last record is 23 characters long with its line end. Cutting 20 leaves "0,1", so the
    // file ends after two items of column 3.
    EXPECT_EQ(errorOf(text.substr(0, text.size() - 20)), 62) << "ends in the last column";
    EXPECT_EQ(errorOf(""), 62) << "empty";
    std::string wide = text;
    // A whole number that is too large ends the read with error 6 instead of being cut to fit its
    // field.
    wide.replace(wide.find("50,VOLUME"), 9, "50000,VOLUME");
    EXPECT_EQ(errorOf(wide), 6);
    std::string none = text;
    none.replace(none.find("3,COLUMNS"), 9, "0,COLUMNS");
    EXPECT_EQ(errorOf(none), 0) << "a column count of 0 is refused";
    {
        TempDir dir;
        IndicatorSettings s;
        RunTables tables;
        try {
            readSettingsFile("MISSING.DAT", s, tables, 1);
            // FAIL returns from the test without throwing, so the handler below cannot swallow it.
            FAIL();
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 53);
            EXPECT_NE(e.detail.find("MISSING.DAT"), std::string::npos);
        }
    }
    TempDir dir;
    writeFile("IND.DAT", none);
    IndicatorSettings s;
    RunTables tables;
    try {
        readSettingsFile("IND.DAT", s, tables, 1);
        FAIL();
    } catch (const FatalError& e) {
        // The refusal of a column count of 0 has to name the settings file, as the error for a
        // missing file does.
        EXPECT_NE(e.detail.find("IND.DAT"), std::string::npos);
    }
}

// A file that ends too early names the record it was reading and what that record holds.
TEST(SettingsFile, AFileThatEndsTooEarlyNamesTheRecordItExpected) {
    // The detail is the part of the message after "ENDS BEFORE ", and it is compared in full, so
    // any change to a record's wording has to be made here as well.
    struct Case {
        const char* cut_before;  // the file ends right before this text ("" for an empty file)
        const char* detail;
    };
    // The cuts cover the first and last records and several between. Cutting before "5,AVG DAYS"
    // leaves an empty file. Cutting before "50,100,200" falls inside record 14, after three of its
    // six periods, and the message must still name record 14 rather than 15.
    const Case cases[] = {
        {"5,AVG DAYS",
         "RECORD 1 IS COMPLETE\nRECORD 1 HOLDS AVG_DAYS, THE UNIT OF THE AVERAGED "
         "RATES IN DAYS"},
        {"ATR,14",
         "RECORD 8 IS COMPLETE\nRECORD 8 HOLDS THE TRAILING STOP'S TYPE, PERIOD, "
         "MULTIPLIER, SMOOTHING AND SWITCH DELAY"},
        {"50,100,200",
         "RECORD 14 IS COMPLETE\nRECORD 14 HOLDS THE SIX BULL/BEAR PERIODS (A "
         "RECORD WITHOUT DESCRIPTION)"},
        {"0.78,1,BULL BEAR",
         "RECORD 15 IS COMPLETE\nRECORD 15 HOLDS THE MULTIPLIER AND KIND OF "
         "THE BULL/BEAR AND 4-200 AVERAGES"},
        {"3,COLUMNS", "RECORD 22 IS COMPLETE\nRECORD 22 HOLDS THE NUMBER OF COLUMNS"},
        {"5,3,6,4,7,5,STOC",
         "RECORD 26 IS COMPLETE\nRECORD 26 HOLDS STOC PERIODS 2 AND 3 OF EACH COLUMN"},
        {"0,1,0.78,2,5,1,UNUSED",
         "RECORD 29 IS COMPLETE\nRECORD 29 HOLDS COLUMN 3: PERIOD_BARS, "
         "DAYS_PER_BAR, MULTIPLIER, MA_TYPE, H_PERIOD, SMOOTHING"},
    };
    const std::string text = settingsText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut_before);
        size_t at = text.find(c.cut_before);
        // A search text that no longer occurs would give npos, and substr would then keep the
        // whole file. The assertion stops the test before that.
        ASSERT_NE(at, std::string::npos);
        TempDir dir;
        writeFile("IND.DAT", text.substr(0, at));
        IndicatorSettings settings;
        RunTables tables;
        try {
            readSettingsFile("IND.DAT", settings, tables, 4);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "the file was taken";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 62);
            EXPECT_EQ(e.detail, std::string("SETTINGS FILE IND.DAT ENDS BEFORE ") + c.detail);
        }
    }
}

TEST(SettingsFile, RunTablesBeyondTheMachineEndTheReadBeforeAnyIsTaken) {
    // 32767 columns for 32767 symbols: about 32768 x 32768 cells of more than 100 bytes each,
    // far beyond any machine. The file need not hold the column records: the size is known
    // from the two counts.
    std::string text = settingsText();
    text.replace(text.find("3,COLUMNS"), 9, "32767,COLUMNS");
    TempDir dir;
    writeFile("IND.DAT", text);
    IndicatorSettings s;
    RunTables tables;
    try {
        readSettingsFile("IND.DAT", s, tables, 32767);
        FAIL();
    } catch (const FatalError& e) {
        // Running out of memory has its own number, 7, and the detail names both counts, since
        // either of them may be the one to reduce.
        EXPECT_EQ(e.number, 7);
        EXPECT_NE(e.detail.find("32767 SYMBOLS AND 32767 COLUMNS"), std::string::npos) << e.detail;
    }
    // The empty tables show that the size was refused beforehand, not after part of the memory had
    // been taken.
    EXPECT_TRUE(tables.cells.items.empty());
    EXPECT_TRUE(tables.symbol_text.items.empty());
}

TEST(SettingsFile, AFileThatEndsEarlyFailsBeforeTheRunTablesAreTaken) {
    std::string text = settingsText();
    // Now 3000 columns are announced, but the lists that follow hold items for three. With 2000
    // symbols the cells alone would number 2001 x 3001, about six million, and they must not be
    // allocated for a file that cannot be completed.
    text.replace(text.find("3,COLUMNS"), 9, "3000,COLUMNS");
    TempDir dir;
    writeFile("IND.DAT", text);
    IndicatorSettings s;
    RunTables tables;
    EXPECT_THROW(readSettingsFile("IND.DAT", s, tables, 2000), FatalError);
    EXPECT_TRUE(tables.cells.items.empty());
}

// Blanks around an item are dropped, as in " Exxon ", while letter case and the apostrophe stay as
// written.
TEST(SymbolList, RecordsAndTheBlankSymbolThatEndsThem) {
    TempDir dir;
    writeFile("LIST.TXT", "ibm,Int'l Business,tech\r\nxom, Exxon ,ENERGY\r\n\r\nAAA,B,C\r\n");
    // The blank line is counted too, so the line count may exceed the number of records: four
    // lines here, but two records before the end.
    EXPECT_EQ(countLines("LIST.TXT"), 4);
    ItemReader reader;
    openItemReaderOrStop(reader, "LIST.TXT");
    SymbolRecord record;
    ASSERT_TRUE(readSymbolRecord(reader, record));
    EXPECT_EQ(record.symb, "ibm");
    EXPECT_EQ(record.description, "Int'l Business");
    ASSERT_TRUE(readSymbolRecord(reader, record));
    EXPECT_EQ(record.description, "Exxon");
    EXPECT_EQ(record.category, "ENERGY");
    // The empty third line gives a blank symbol, which ends the list although a record for AAA
    // follows it.
    EXPECT_FALSE(readSymbolRecord(reader, record));
}

}  // namespace
