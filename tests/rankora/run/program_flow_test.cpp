/*
 * Drives the whole interactive program in process, from the first menu to the exit entry or a
 * fatal error, with scripted answers in place of a keyboard. Each test enters a temporary
 * directory, fills it with catalogs, a symbol list and price files, queues the answers and calls
 * runProgram, which is expected to end by throwing: ProgramEnd for the exit entry, FatalError for
 * a failure. What the user would have seen is then compared with the console's collected output.
 * The answers are consumed in question order, so a question added to or removed from a run shifts
 * every script here.
 */
#include "rankora/run/program_flow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/fatal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "tests/support/rankora_texts.h"
#include "tests/support/temp_dir.h"

namespace {

// The scripts pick entry 2 of the catalog, so LIST.TXT is the list that gets read. Its four
// symbols cover a good file, a missing file, a name that cannot be a file name and a symbol of
// eight letters.
void makeWorkingDirectory() {
    writeFile("SYMDIR.DAT",
              "1\r\nDATA,LIST2.TXT,OTHER LIST\r\nDATA,LIST.TXT,MY STOCKS\r\nX,X,EXIT\r\n");
    writeFile("INDSETMN.DAT", "1\r\nIND1.DAT,1,TWO COLUMNS\r\n");
    // The first record is shown in the column menu as EWMA(20) with M=0.78, the second as EMA(10)
    // with M=1.00, so a changed record also changes the expected menu.
    writeFile("IND1.DAT", settingsFile(1, 2, "20,1,0.78,0,5,1,C1\r\n10,1,1,1,3,2,C2\r\n"));
    writeFile("LIST.TXT",
              "ibm,int'l business,tech\r\nmiss,missing one,x\r\nbad/name,bad,x\r\n"
              "abcdefgh,long symbol,bonds-\r\n");
    writeFile("LIST2.TXT", "ibm,int'l business,tech\r\n");
    writeFile("DATA/IBM.CSV",
              "1/5/2009,10,11,9,10.5,1000\r\n1/6/2009,10.5,11,10,10.8,1200\r\n"
              "1/7/2009,10.8,11.2,10.6,11,900\r\n");
    // This history ends on 1/8/2009, a day after IBM's, and therefore supplies the proposed end
    // date 01/08/2009.
    writeFile("DATA/ABCDEFGH.CSV", "1/5/2009,5,5,5,5,100\r\n1/8/2009,5,5,5,5.1,100\r\n");
    // Writing a file into OUT is what makes the directory exist, and a run needs it.
    writeFile("OUT/.keep", "");
}

// Taken from the same clock as the program, because the expected screen holds the current date and
// cannot be a fixed text.
std::string todayText() {
    platform::CalendarDay d = platform::today();
    char text[16];
    snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
    return text;
}

TEST(ProgramFlow, TwoScriptedRunsAndTheWayOut) {
    TempDir dir;
    makeWorkingDirectory();
    // Seven answers for the first run, as the refused 7 costs one more than the six questions;
    // then six Enters for the second run and the exit entry.
    platform::ScriptedConsole console({
        // first run
        "7",
        "2",
        "",
        "2",
        "2",
        "",
        "",
        // second run: every remembered choice is offered
        "",
        "",
        "",
        "",
        "",
        "",
        // the way out
        "3",
    });
    // Makes bells and screen clearing visible in the output as <BEL> and <CLS>, so their places
    // are compared too.
    console.mark_effects = true;
    ConsoleOut out{&console};
    EXPECT_THROW(runProgram(out), ProgramEnd);

    const std::string symdir_menu =
        "\nDATA DIRECTORY:\n"
        "  1 - OTHER LIST\n"
        "  2 - MY STOCKS\n"
        "  3 - EXIT\n";
    const std::string settings_menu = "\nTECH ANALYZE:\n  1 - TWO COLUMNS\n";
    const std::string column_menu =
        "\nRANK SORT COLUMN:\n"
        "  1 - EWMA(20)   M=0.78   DPB= 1 \n"
        "  2 - EMA(10)    M=1.00   DPB= 1 \n";
    // One dot for each of the four listed symbols; the two that fail get theirs after the message
    // and the bell.
    const std::string pre_scan =
        "READING .\n"
        " MISS, * FILE NOT FOUND *\n"
        "<BEL>.\n"
        " BAD/NAME, * BAD FILE NAME *\n"
        "<BEL>..\n"
        "\n";
    const std::string end_date = "TODAYS DATE:    " + todayText() +
                                 "\n"
                                 ".CSV END DATE:  01/08/2009\n"
                                 "\n"
                                 "CHANGE .CSV END DATE (Y/N)? [ N ] ? \n"
                                 "\n"
                                 "\n";
    // The histories are shorter than their close-range window of 21 bars: each of its two
    // dated searches rings.
    const std::string symbol_loop =
        " IBM,  INT'L BUSINESS\n"
        "<BEL><BEL> MISS, * FILE NOT FOUND *\n"
        "<BEL> BAD/NAME, * BAD FILE NAME *\n"
        "<BEL> ABCDEFGH, LONG SYMBOL\n"
        "<BEL><BEL>\n"
        "\n"
        " FOR RESULTS, READ 02010202.TXT FILE IN 'OUT' DIRECTORY\n"
        "\n";
    // The proposed report name carries the four choices in two digits each: list 2, settings 1,
    // column 2 and type 2 give 02010202.TXT. In the second run the brackets hold the first run's
    // answers, [ 2 ], [ 1 ], [ 2 ] and [ 2 ].
    const std::string expected =
        "<CLS> RANKORA - RANKS A LIST OF SYMBOLS BY TREND AND MOMENTUM\n"
        " FROM THEIR DAILY PRICE FILES, AND WRITES THE REPORT INTO OUT\n" +
        symdir_menu + "ENTER CHOICE  [ 1 ] ? 7\n<BEL> *** OUT OF RANGE ***\n" + symdir_menu +
        "ENTER CHOICE  [ 1 ] ? 2\n" + settings_menu + "ENTER CHOICE  [ 1 ] ? \n" + column_menu +
        "ENTER COLUMN  [ 1 ] ? 2\n" + kSortTypeMenu + "ENTER TYPE  [ 1 ] ? 2\n" +
        "\nWRITE OUTPUT FILE = [ 02010202.TXT ] ? \n\n" + pre_scan + end_date + symbol_loop +
        // second run
        symdir_menu + "ENTER CHOICE  [ 2 ] ? \n" + settings_menu + "ENTER CHOICE  [ 1 ] ? \n" +
        column_menu + "ENTER COLUMN  [ 2 ] ? \n" + kSortTypeMenu + "ENTER TYPE  [ 2 ] ? \n" +
        "\nWRITE OUTPUT FILE = [ 02010202.TXT ] ? \n\n" + pre_scan + end_date + symbol_loop +
        // the way out
        symdir_menu + "ENTER CHOICE  [ 2 ] ? 3\n";
    EXPECT_EQ(console.output, expected);
    EXPECT_TRUE(fileExists("OUT/02010202.TXT"));
}

TEST(ProgramFlow, ThePreScanSkipsBlankLinesAtTheEndOfAPriceFile) {
    TempDir dir;
    makeWorkingDirectory();
    // The last dated line is 1/9, followed by an empty line and one of spaces; a pre-scan that
    // took either for the last record would not arrive at 01/09/2009.
    writeFile("DATA/ABCDEFGH.CSV", "1/5/2009,5,5,5,5,100\r\n1/9/2009,5,5,5,5.1,100\r\n\r\n  \r\n");
    platform::ScriptedConsole console({"2", "", "", "", ""});
    ConsoleOut out{&console};
    EXPECT_THROW(runProgram(out), FatalError);  // the answers end at the end-date question
    EXPECT_NE(console.output.find(".CSV END DATE:  01/09/2009\n"), std::string::npos)
        << console.output;
}

TEST(ProgramFlow, FailuresEndTheProgramWithTheirNumberAndWhatFailed) {
    struct Case {
        const char* name;
        const char* remove;  // removed from the working directory first
        const char* empty;   // made an empty file first
        int answers;         // Enter answers after the entry 2
        int number;
        const char* detail;  // a part of the detail
    };
    const Case cases[] = {
        {"answers end", nullptr, nullptr, 0, 62, "THE INPUT ENDED WHILE AN ANSWER WAS AWAITED"},
        {"no data directory", "DATA", nullptr, 11, 76, "DATA"},
        {"no OUT directory", "OUT", nullptr, 11, 76, "OUT"},
        // The empty file itself, not the answers running out afterwards.
        {"empty price file", nullptr, "DATA/IBM.CSV", 7, 62, "PRICE FILE IBM.CSV IS EMPTY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeWorkingDirectory();
        if (c.remove != nullptr) std::filesystem::remove_all(c.remove);
        if (c.empty != nullptr) writeFile(c.empty, "");
        // After the 2, a run takes five Enters: settings, column, type, report name and end date.
        // Seven are thus enough for a whole run, and eleven also cover a second one.
        platform::ScriptedConsole console({"2"});
        for (int i = 0; i < c.answers; ++i)
            console.answers.push_back("");
        ConsoleOut out{&console};
        try {
            runProgram(out);
            ADD_FAILURE() << "no error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, c.number);
            // The number alone does not tell the cases apart, since exhausted answers and an empty
            // price file both give 62.
            EXPECT_NE(e.detail.find(c.detail), std::string::npos) << e.detail;
        }
    }
}

// A report that could not be written is known before any price file is read.
TEST(ProgramFlow, AnOutThatTakesNoReportEndsTheRunBeforeThePreScan) {
    // OUT is first absent, then an ordinary file of that name; both must give the same error and
    // detail.
    for (bool plain_file : {false, true}) {
        TempDir dir;
        makeWorkingDirectory();
        std::filesystem::remove_all("OUT");
        if (plain_file) writeFile("OUT", "not a directory");
        platform::ScriptedConsole console({"2", "", "", "", "", "", "", "", "", "", "", ""});
        ConsoleOut out{&console};
        try {
            runProgram(out);
            ADD_FAILURE() << plain_file;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 76) << plain_file;
            EXPECT_EQ(e.detail, "DIRECTORY OUT (" + std::filesystem::current_path().string() +
                                    "/OUT) IS MISSING\nCREATE IT (mkdir OUT), OR START RANKORA "
                                    "IN THE FOLDER THAT HOLDS OUT AND THE CATALOGS")
                << plain_file;
        }
        // Together these two checks place the failure after the report name question and before
        // the pre-scan prints its first word.
        EXPECT_NE(console.output.find("WRITE OUTPUT FILE = "), std::string::npos);
        EXPECT_EQ(console.output.find("READING "), std::string::npos) << console.output;
    }
}

}  // namespace
