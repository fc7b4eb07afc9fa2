/*
 * Checks the questions a run asks before it starts: data directory, settings file, sort column,
 * sort type and report name. The answers are scripted, and each test compares the printed text,
 * the values left in RunState or the error thrown. A second call on the same state objects stands
 * for the next run, which shows what a menu remembers and when it falls back to the default from
 * its file. Catalogs are written before the menu call that reads them.
 */
#include <gtest/gtest.h>

#include "common/fatal.h"
#include "platform/console.h"
#include "rankora/run/catalog_menus.h"
#include "rankora/run/sort_menus.h"
#include "tests/support/rankora_texts.h"
#include "tests/support/temp_dir.h"

namespace {

// The first line is the default choice, and each line after it holds a directory, a list file and
// a title. The title is the rest of the line, so its commas and leading blanks stay.
const char* const kSymdir =
    "1\r\n"
    "DATA1,LIST1.TXT,STOCKS\r\n"
    "DATA2,LIST2.TXT,  FUNDS, LEADING BLANKS\r\n"
    "DATA3,LIST3.TXT,OTHER\r\n"
    "X,X,EXIT\r\n";

struct Menus {
    TempDir dir;
    platform::ScriptedConsole console;
    ConsoleOut out{&console};
    RunState run;
    CatalogMenuState menu;
    // Drops answers left over from the call before and clears the output, so later checks see only
    // the next call. The menu and run state stay, which lets a test play several runs in a row.
    void answer(std::vector<std::string> answers) {
        console.answers.assign(answers.begin(), answers.end());
        console.output.clear();
    }
};

TEST(DataDirectoryMenu, DefaultOutOfRangeAndTheLastEntry) {
    Menus m;
    writeFile("SYMDIR.DAT", kSymdir);
    // Makes the beep visible as <BEL> in the output; the tests that leave this off expect the same
    // message without it.
    m.console.mark_effects = true;
    // 5 is one above the four entries, so the menu is printed again, and the empty answer then
    // takes the default 1.
    m.answer({"5", ""});
    dataDirectoryMenu(m.out, m.menu, m.run);
    const std::string menu =
        "\nDATA DIRECTORY:\n"
        "  1 - STOCKS\n"
        "  2 -   FUNDS, LEADING BLANKS\n"
        "  3 - OTHER\n"
        "  4 - EXIT\n";
    EXPECT_EQ(m.console.output, menu + "ENTER CHOICE  [ 1 ] ? 5\n<BEL> *** OUT OF RANGE ***\n" +
                                    menu + "ENTER CHOICE  [ 1 ] ? \n");
    EXPECT_EQ(m.run.data_dir, "DATA1");
    EXPECT_EQ(m.run.symbol_list_file, "LIST1.TXT");
    EXPECT_EQ(m.run.symdir_choice, 1);
    // Titles are counted from 1, so index 2 is the second entry.
    EXPECT_EQ(m.run.symdir_titles[2], "  FUNDS, LEADING BLANKS");

    m.answer({"4"});
    EXPECT_THROW(dataDirectoryMenu(m.out, m.menu, m.run), ProgramEnd);
}

TEST(DataDirectoryMenu, AfterAnInvalidEntryTheFileDefaultComesBack) {
    Menus m;
    writeFile("SYMDIR.DAT", kSymdir);
    m.answer({"2"});
    dataDirectoryMenu(m.out, m.menu, m.run);
    m.answer({"", "0", ""});  // the next run: 2 is offered, then 0 is out of range
    dataDirectoryMenu(m.out, m.menu, m.run);
    EXPECT_NE(m.console.output.find("ENTER CHOICE  [ 2 ] ? \n"), std::string::npos);
    EXPECT_EQ(m.run.symdir_choice, 2);
    // The second call returned on its first empty answer. Here the 0 comes first, and the
    // remembered 2 gives way to the 1 from the catalog's first line.
    m.answer({"0", ""});
    dataDirectoryMenu(m.out, m.menu, m.run);
    EXPECT_NE(m.console.output.find("ENTER CHOICE  [ 1 ] ? \n"), std::string::npos);
    EXPECT_EQ(m.run.symdir_choice, 1);
}

TEST(DataDirectoryMenu, ABlankDirectoryEndsTheListAndTwentyEntriesAreTheLimit) {
    Menus m;
    writeFile("SYMDIR.DAT", "2\r\nA,LA,ONE\r\nB,LB,TWO\r\n  ,LC,THREE\r\nD,LD,FOUR\r\n");
    // The blank directory in the third entry ends the list, so TWO is the last entry. Choosing the
    // last entry ends the program whatever its title says.
    m.answer({"2"});
    EXPECT_THROW(dataDirectoryMenu(m.out, m.menu, m.run), ProgramEnd);
    EXPECT_EQ(m.console.output.find("THREE"), std::string::npos);

    std::string twenty = "1\r\n", twenty_one;
    for (int i = 1; i <= 20; ++i)
        twenty += 'D' + std::to_string(i) + ",L,T\r\n";
    twenty_one = twenty + "D21,L,T\r\n";
    writeFile("SYMDIR.DAT", twenty);
    // A new state, so the choice made above plays no part. With twenty entries, 3 is an ordinary
    // one and the call returns.
    CatalogMenuState fresh;
    m.answer({"3"});
    dataDirectoryMenu(m.out, fresh, m.run);
    EXPECT_EQ(m.run.data_dir, "D3");
    writeFile("SYMDIR.DAT", twenty_one);
    m.answer({"3"});
    try {
        dataDirectoryMenu(m.out, fresh, m.run);
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 9);
    }
}

TEST(DataDirectoryMenu, ACatalogWithoutEntriesEndsTheProgramAtOnce) {
    for (const char* catalog : {"SYMDIR.DAT", "INDSETMN.DAT"}) {
        SCOPED_TRACE(catalog);
        // Built anew in each pass, so the second catalog starts with its own directory and state.
        Menus m;
        writeFile(catalog, "1\r\n\r\n");
        // With no entries no number can be in range, so asking could never come to an end. The
        // answers are there to be counted afterwards.
        m.answer({"1", "1", "1"});
        try {
            if (std::string(catalog) == "SYMDIR.DAT") {
                dataDirectoryMenu(m.out, m.menu, m.run);
            } else {
                settingsMenu(m.out, m.menu, m.run);
            }
            FAIL();
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 62);
            EXPECT_EQ(e.detail, std::string(catalog) + " HOLDS NO ENTRY");
        }
        // Not one answer was asked for.
        EXPECT_EQ(m.console.answers.size(), 3u);
    }
}

TEST(DataDirectoryMenu, MissingCatalog) {
    Menus m;
    m.answer({"1"});
    try {
        dataDirectoryMenu(m.out, m.menu, m.run);
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 53);
        EXPECT_NE(e.detail.find("SYMDIR.DAT"), std::string::npos);
    }
}

TEST(SettingsMenu, TwentyOneEntriesAtMostAndTheChangedChoice) {
    Menus m;
    std::string catalog = "3\r\n";
    // The second field is the default sort column, here the entry number modulo 4: entry 3 gives 3
    // and entry 5 gives 1. Entries past 21 are left out silently, whereas the data directory menu
    // raises an error when its list is too long.
    for (int i = 1; i <= 25; ++i)
        catalog += "IND" + std::to_string(i) + ".DAT," + std::to_string(i % 4) + ",SET " +
                   std::to_string(i) + "\r\n";
    writeFile("INDSETMN.DAT", catalog);
    m.answer({""});
    SettingsChoice first = settingsMenu(m.out, m.menu, m.run);
    EXPECT_NE(m.console.output.find(" 21 - SET 21\n"), std::string::npos);
    EXPECT_EQ(m.console.output.find("SET 22"), std::string::npos);
    EXPECT_EQ(m.console.output.substr(0, 29), "\nTECH ANALYZE:\n  1 - SET 1\n  ");
    EXPECT_EQ(m.run.settings_file, "IND3.DAT");
    EXPECT_EQ(first.default_sort_column, 3);
    EXPECT_FALSE(first.changed);

    m.answer({"5"});
    SettingsChoice second = settingsMenu(m.out, m.menu, m.run);
    EXPECT_TRUE(second.changed);
    EXPECT_EQ(second.default_sort_column, 1);
    // An invalid entry brings back the previous valid choice, not the file's default.
    m.answer({"30", ""});
    SettingsChoice third = settingsMenu(m.out, m.menu, m.run);
    EXPECT_NE(m.console.output.find("ENTER CHOICE  [ 5 ] ? \n"), std::string::npos);
    // The comparison is with the choice of the previous run, 5, so the refused 30 in between does
    // not count as a change.
    EXPECT_FALSE(third.changed);
    EXPECT_EQ(m.run.indsetmn_choice, 5);
}

IndicatorSettings fourColumns() {
    IndicatorSettings s;
    s.column_count = 4;
    s.columns.size(4);
    s.columns[1] = ColumnSpec{20, 1, 0.78f, 0, 5, 1};
    s.columns[2] = ColumnSpec{10, 5, 1.5f, 1, 5, 1};
    // The leading 0 makes this column inactive. The menu and the labels stop here, although column
    // 4 is filled in.
    s.columns[3] = ColumnSpec{0, 1, 0.78f, 2, 5, 1};
    s.columns[4] = ColumnSpec{30, 1, 0, 2, 5, 1};
    s.rsi_period = 14;
    s.rsi_signal_period = 9;
    s.sort_type = 3;
    return s;
}

TEST(SortColumnMenu, ListsTheActiveColumnsAndAcceptsAnyColumnNumber) {
    Menus m;
    IndicatorSettings s = fourColumns();
    RunTables tables;
    IndicatorSettings sizing = fourColumns();
    // The tables need their size before the menu writes labels and column values into them.
    sizeRunTables(tables, sizing, 2);
    SortMemory memory;
    m.console.mark_effects = true;
    // The limit is the column count 4, not the two columns listed. 5 is refused but becomes the
    // offered value, so the empty answer repeats it and is refused too; 4 is taken although the
    // menu does not show it.
    m.answer({"5", "", "4"});
    sortColumnMenu(m.out, memory, SettingsChoice{2, false}, s, tables, m.run);
    const std::string menu =
        "\nRANK SORT COLUMN:\n"
        "  1 - EWMA(20)   M=0.78   DPB= 1 \n"
        "  2 - EMA(50)    M=1.50   DPB= 5 \n";
    EXPECT_EQ(m.console.output, menu + "ENTER COLUMN  [ 2 ] ? 5\n<BEL> *** OUT OF RANGE ***\n" +
                                    menu + "ENTER COLUMN  [ 5 ] ? \n<BEL> *** OUT OF RANGE ***\n" +
                                    menu + "ENTER COLUMN  [ 5 ] ? 4\n");
    EXPECT_EQ(m.run.sort_column, 4);
    EXPECT_EQ(tables.col_label_tab[1], "SYMB");
    EXPECT_EQ(tables.col_label_tab[3], "CATEGORY");
    // Indicator columns start at slot 4, so column 1 is in slot 4 and column 2 in slot 5.
    EXPECT_EQ(tables.col_label_tab[4], "EWMA(20)");
    EXPECT_EQ(tables.col_label_tab[5], "EMA(50)");
    EXPECT_EQ(tables.col_label_tab[6], "") << "columns after the inactive one get no label";
    EXPECT_EQ(tables.col_label_tab[7], "");
    EXPECT_EQ(tables.col_multiplier_tab[5], 1.5f);
    EXPECT_EQ(tables.col_dpb_tab[5], 5);
    EXPECT_EQ(tables.col_period_bars_tab[4], 20);

    // The next run: the same settings entry keeps the entered column, another one does not.
    m.answer({""});
    // The remembered 4 wins over the default 2 passed in. The first call offered 2 with the same
    // arguments because nothing was remembered yet.
    sortColumnMenu(m.out, memory, SettingsChoice{2, false}, s, tables, m.run);
    EXPECT_EQ(m.run.sort_column, 4);
    m.answer({""});
    sortColumnMenu(m.out, memory, SettingsChoice{1, true}, s, tables, m.run);
    EXPECT_EQ(m.run.sort_column, 1);
}

TEST(ColumnLabel, KindAndPeriodInDays) {
    struct Case {
        ColumnSpec column;
        const char* label;
    };
    // The number in the label is the first value times the second, for example 8 * 5 = 40, and a
    // negative product is printed with its sign.
    const Case cases[] = {
        {ColumnSpec{20, 1, 0.78f, 0, 5, 1}, "EWMA(20)"},
        {ColumnSpec{10, 5, 1.0f, 1, 5, 1}, "EMA(50)"},
        {ColumnSpec{8, 5, 0.0f, 2, 4, 3}, "SWMA(40)"},
        {ColumnSpec{12, 2, 0.5f, 7, 4, 3}, "MA(24)"},  // a kind without averaging
        {ColumnSpec{-3, 2, 0.5f, 0, 4, 3}, "EWMA(-6)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(columnLabel(c.column), c.label);
    try {
        columnLabel(ColumnSpec{200, 200, 1.0f, 0, 5, 1});
        FAIL() << "a period of 40000 days fits no 16 bits";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 6);
    }
}

TEST(SortTypeMenu, FifteenTypesAndTheRememberedType) {
    Menus m;
    IndicatorSettings s = fourColumns();
    SortMemory memory;
    // 16 is one too many, yet it is offered as the default of the next question, as in the sort
    // column menu.
    m.answer({"16", "12"});
    sortTypeMenu(m.out, memory, s, m.run);
    const std::string menu = kSortTypeMenu;
    EXPECT_EQ(m.console.output, menu + "ENTER TYPE  [ 3 ] ? 16\n *** OUT OF RANGE ***\n" + menu +
                                    "ENTER TYPE  [ 16 ] ? 12\n");
    EXPECT_EQ(m.run.sort_type, 12);
    // Differs from both the first default 3 and the entered 12, so the result shows which of them
    // was used.
    s.sort_type = 7;
    m.answer({""});
    sortTypeMenu(m.out, memory, s, m.run);
    EXPECT_EQ(m.run.sort_type, 12) << "the type of the first run, not the new file's";

    // The first and the last type are taken at once.
    for (int16_t type : {1, 15}) {
        Menus edge;
        SortMemory fresh;
        edge.answer({std::to_string(type)});
        sortTypeMenu(edge.out, fresh, s, edge.run);
        EXPECT_EQ(edge.run.sort_type, type);
        EXPECT_EQ(edge.console.output.find("OUT OF RANGE"), std::string::npos) << type;
    }
}

TEST(ReportName, FourTwoDigitNumbers) {
    Menus m;
    // The default name joins these four in this order, each padded to two digits: 02, 10, 12, 05.
    m.run.symdir_choice = 2;
    m.run.indsetmn_choice = 10;
    m.run.sort_column = 12;
    m.run.sort_type = 5;
    m.answer({""});
    reportNameQuestion(m.out, m.run);
    EXPECT_EQ(m.console.output, "\nWRITE OUTPUT FILE = [ 02101205.TXT ] ? \n");
    EXPECT_EQ(m.run.report_name, "02101205.TXT");
    // Blanks around a typed name are cut off.
    m.answer({" MINE.TXT "});
    reportNameQuestion(m.out, m.run);
    EXPECT_EQ(m.run.report_name, "MINE.TXT");
}

TEST(ReportName, ANameThatReachesOutsideOutIsRefusedAndAskedAgain) {
    // Covers both kinds of slash, a drive letter, a control character and two dots in a row, which
    // are refused even inside a plain name such as A..TXT.
    const char* const refused[] = {
        "../SYMDIR.DAT", "..\\SYMDIR.DAT", "../../../../../../tmp/X.TXT",
        "/tmp/X.TXT",    "\\X.TXT",        "SUB/X.TXT",
        "C:X.TXT",       "C:\\X.TXT",      "..",
        "A..TXT",        "X\tY.TXT",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        Menus m;
        m.run.symdir_choice = 1;
        m.run.indsetmn_choice = 1;
        m.run.sort_column = 1;
        m.run.sort_type = 1;
        m.console.mark_effects = true;
        // After a refusal the question comes again without the leading empty line and still offers
        // the default name, not the refused one.
        m.answer({name, ""});
        reportNameQuestion(m.out, m.run);
        EXPECT_EQ(m.console.output, "\nWRITE OUTPUT FILE = [ 01010101.TXT ] ? " +
                                        std::string(name) + "\n " + name +
                                        ", * BAD FILE NAME *\n<BEL>WRITE OUTPUT FILE = [ "
                                        "01010101.TXT ] ? \n");
        EXPECT_EQ(m.run.report_name, "01010101.TXT");
    }
    // Single dots are accepted in any number, and so is a name without an extension.
    for (const char* name : {"MY.REPORT.TXT", "A.B", "REPORT"}) {
        EXPECT_TRUE(isReportFileName(name)) << name;
    }
}

}  // namespace
