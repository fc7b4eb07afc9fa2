// Runs without a dialogue: the options make the same run as the piped answers, wrong options
// are usage errors, and the CSV export holds the values the report prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/calendar.h"
#include "common/number_text.h"
#include "common/text_out.h"
#include "rankora/report/column_cells.h"
#include "rankora/report/right_fields.h"
#include "rankora/report/symbol_group.h"
#include "rankora/run/batch_options.h"
#include "rankora/run/settings_file.h"
#include "tests/support/sample_dir.h"
#include "tests/support/temp_dir.h"

namespace {

// The result of one run of the program; a status of -1 means that it did not end by itself, for
// instance because a signal ended it.
struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program through the shell with its three streams tied to files in the current
// directory. The arguments go into the command as they are, so the caller does the quoting. Each
// call overwrites the files of the one before, and an empty input gives the program the end of its
// input at the first question.
Finished runRankora(const std::string& arguments, const std::string& input = "") {
    writeFile("answers.txt", input);
    std::string command =
        std::string(RANKORA_PATH) + " " + arguments + " < answers.txt > stdout.txt 2> stderr.txt";
    int raw = std::system(command.c_str());
    Finished finished;
    // system returns a wait status, not an exit code, so the code has to be taken out of it.
    finished.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    finished.out = readFile("stdout.txt");
    finished.err = readFile("stderr.txt");
    return finished;
}

// Counts the entries directly inside OUT, without going into subdirectories. OUT has to exist, or
// the iterator throws.
int filesInOut() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("OUT")) {
        (void)entry;
        ++count;
    }
    return count;
}

// The dialogue and the options side by side: the third settings file, sort column 2, sort
// type 5, an own report name and an earlier end date.
TEST(BatchRun, OptionsMakeTheRunThePipedAnswersMake) {
    TempDir dir;
    copySample();
    // In order: data directory, settings file, sort column, sort type, report name, "Y" for an own
    // end date, then year, month and day. The last 3 picks EXIT when the first menu comes back.
    Finished dialogue = runRankora("", "1\n3\n2\n5\nPIPED.TXT\nY\n2026\n10\n30\n3\n");
    ASSERT_EQ(dialogue.status, 0) << dialogue.out;
    // The settings name is given in small letters on purpose: the options find INDPART.DAT
    // whatever the case.
    Finished batch = runRankora(
        "--data STOCKS --settings indpart.dat --sort-column 2 --sort-type 5 --report BATCH.TXT "
        "--end-date 10/30/2026");
    ASSERT_EQ(batch.status, 0) << batch.out << batch.err;
    EXPECT_EQ(batch.err, "");
    std::string piped = readFile("OUT/PIPED.TXT");
    // Two empty texts would be equal and prove nothing.
    ASSERT_FALSE(piped.empty());
    EXPECT_EQ(readFile("OUT/BATCH.TXT"), piped);

    // The console shows the same lines, the answers as the options resolve them, up to the
    // closing message; the dialogue then shows the first menu again.
    std::string expected = dialogue.out;
    size_t at = expected.find("PIPED.TXT");
    // The search goes on from the place just replaced, where the new name no longer matches, so
    // the loop ends.
    while (at != std::string::npos) {
        expected.replace(at, 9, "BATCH.TXT");
        at = expected.find("PIPED.TXT", at);
    }
    std::string closing = " FOR RESULTS, READ BATCH.TXT FILE IN 'OUT' DIRECTORY\n\n";
    size_t end = expected.find(closing);
    ASSERT_NE(end, std::string::npos);
    // Everything after the closing message belongs to the menu that only the dialogue shows again.
    EXPECT_EQ(batch.out, expected.substr(0, end + closing.size()));
}

TEST(BatchRun, LeftOutOptionsTakeTheOfferedValuesAndQuietDropsTheDetailLines) {
    TempDir dir;
    copySample();
    // Six empty answers take what the dialogue offers for directory, settings, sort column, sort
    // type, report name and end date; the 3 then leaves the menu.
    ASSERT_EQ(runRankora("", "\n\n\n\n\n\n3\n").status, 0);
    std::string dialogue_report = readFile("OUT/01010101.TXT");
    // Both runs use the same offered name. Without the removal, a second run that wrote nothing
    // would be compared with the file of the first.
    std::filesystem::remove("OUT/01010101.TXT");
    Finished batch = runRankora("--settings INDFAST.DAT --data stocks.lst --quiet");
    ASSERT_EQ(batch.status, 0) << batch.out << batch.err;
    EXPECT_EQ(readFile("OUT/01010101.TXT"), dialogue_report);
    // TREND_IND( stands for the detail lines that --quiet leaves out; the line that names each
    // symbol has to remain.
    EXPECT_EQ(batch.out.find("TREND_IND("), std::string::npos);
    EXPECT_NE(batch.out.find(" MCRO, MICROLITH MINING\n"), std::string::npos) << batch.out;
}

// The program itself with one thread and with several: the same screen, report, export and
// page.
TEST(BatchRun, EveryJobCountMakesTheSameRun) {
    TempDir dir;
    copySample();
    // The run with one thread is the reference for the others.
    Finished one = runRankora(
        "--data STOCKS --settings INDFULL.DAT --report ONE.TXT --export --html "
        "--jobs 1");
    ASSERT_EQ(one.status, 0) << one.out << one.err;
    for (const char* jobs : {"2", "5"}) {
        SCOPED_TRACE(jobs);
        Finished more = runRankora(
            "--data STOCKS --settings INDFULL.DAT --report MORE.TXT --export --html "
            "--jobs " +
            std::string(jobs));
        ASSERT_EQ(more.status, 0) << more.out << more.err;
        // The two runs differ in their file names, so the reference is rewritten first. "ONE."
        // with its point matches the report, the export and the page alike.
        std::string screen = one.out;
        for (size_t at = screen.find("ONE."); at != std::string::npos; at = screen.find("ONE.", at))
            screen.replace(at, 4, "MORE.");
        EXPECT_EQ(more.out, screen);
        EXPECT_EQ(readFile("OUT/MORE.TXT"), readFile("OUT/ONE.TXT"));
        EXPECT_EQ(readFile("OUT/MORE.csv"), readFile("OUT/ONE.csv"));
        // The page names its report; the charts are there with either count.
        std::string page = readFile("OUT/ONE.html");
        for (size_t at = page.find("ONE.TXT"); at != std::string::npos;
             at = page.find("ONE.TXT", at))
            page.replace(at, 7, "MORE.TXT");
        // Compared inside EXPECT_TRUE so that a difference does not print two whole pages.
        EXPECT_TRUE(readFile("OUT/MORE.html") == page) << "the pages differ";
        // Equal pages could both lack the charts, so their presence is checked separately.
        EXPECT_NE(page.find("<script id=\"chart-data\""), std::string::npos);
    }
}

struct UsageCase {
    const char* arguments;
    const char* message;  // the one line after "rankora: ", before "; try 'rankora --help'"
};

TEST(BatchRun, WrongOptionsAreUsageErrorsThatWriteNothing) {
    const std::string dates = "' is not a date MM/DD/YYYY";
    // The limits come from the sample: INDFAST.DAT has two columns, which makes 2 the highest sort
    // column, and EXIT is an entry of the menu without being a data directory. 02/29/2025 fails
    // because 2025 is no leap year; the next test takes the same day of 2024. The quotes in
    // --report '  ' are for the shell, so the program receives two blanks.
    const UsageCase cases[] = {
        {"--data STOCKS",
         "--settings FILE is needed: a run without questions names the data directory and the "
         "settings file"},
        {"--settings INDFAST.DAT",
         "--data NAME is needed: a run without questions names the data directory and the "
         "settings file"},
        {"--quiet",
         "--data NAME is needed: a run without questions names the data directory and the "
         "settings file"},
        {"--data NOWHERE --settings INDFAST.DAT",
         "--data: 'NOWHERE' is no data directory of SYMDIR.DAT (it holds STOCKS, FUNDS)"},
        {"--data EXIT --settings INDFAST.DAT",
         "--data: 'EXIT' is no data directory of SYMDIR.DAT (it holds STOCKS, FUNDS)"},
        {"--data STOCKS --settings INDNONE.DAT",
         "--settings: 'INDNONE.DAT' is no settings file of INDSETMN.DAT (it holds INDFAST.DAT, "
         "INDFULL.DAT, INDPART.DAT)"},
        {"--data STOCKS --settings INDFAST.DAT --sort-column 3",
         "--sort-column: '3' is not a number from 1 to 2"},
        {"--data STOCKS --settings INDFAST.DAT --sort-column 0",
         "--sort-column: '0' is not a number from 1 to 2"},
        {"--data STOCKS --settings INDFAST.DAT --sort-column=x",
         "--sort-column: 'x' is not a number from 1 to 2"},
        {"--data STOCKS --settings INDFAST.DAT --sort-type 16",
         "--sort-type: '16' is not a number from 1 to 15"},
        {"--data STOCKS --settings INDFAST.DAT --end-date 02/29/2025",
         "--end-date: '02/29/2025' is not a date MM/DD/YYYY"},
        {"--data STOCKS --settings INDFAST.DAT --end-date 2025-05-19",
         "--end-date: '2025-05-19' is not a date MM/DD/YYYY"},
        {"--data STOCKS --settings INDFAST.DAT --end-date 13/01/2025",
         "--end-date: '13/01/2025' is not a date MM/DD/YYYY"},
        {"--data STOCKS --settings INDFAST.DAT --report ../SYMDIR.DAT",
         "--report: '../SYMDIR.DAT' is a file name inside OUT, without a directory"},
        {"--data STOCKS --settings INDFAST.DAT --report C:R.TXT",
         "--report: 'C:R.TXT' is a file name inside OUT, without a directory"},
        {"--data STOCKS --settings INDFAST.DAT --report .",
         "--report: '.' is a file name inside OUT, without a directory"},
        {"--data STOCKS --settings INDFAST.DAT --report '  '", "--report: the name is empty"},
        {"--data STOCKS --settings INDFAST.DAT --sort-type", "--sort-type needs a value"},
        {"--data STOCKS --settings INDFAST.DAT --colour", "unknown option '--colour'"},
        {"--data STOCKS --settings INDFAST.DAT --export=1", "--export takes no value"},
        {"--data STOCKS --settings INDFAST.DAT --jobs 0",
         "--jobs: '0' is not a number from 1 to 1024"},
        {"--data STOCKS --settings INDFAST.DAT --jobs=1025",
         "--jobs: '1025' is not a number from 1 to 1024"},
        {"--data STOCKS --settings INDFAST.DAT --jobs two",
         "--jobs: 'two' is not a number from 1 to 1024"},
    };
    TempDir dir;
    copySample();
    // One case names this file as its report, by way of "..", so its content is compared again at
    // the end.
    std::string symdir = readFile("SYMDIR.DAT");
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        Finished run = runRankora(c.arguments);
        // Status 2 with nothing on standard output: the error is found before the run prints its
        // first line.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("rankora: ") + c.message + "; try 'rankora --help'\n");
        // Not even an empty report may be left behind by a refused run.
        EXPECT_EQ(filesInOut(), 0);
    }
    EXPECT_EQ(readFile("SYMDIR.DAT"), symdir);
}

// The edges of every range are taken, and --option=VALUE is the same as --option VALUE.
TEST(BatchRun, TheEdgesOfTheRangesAreTaken) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> answers;
    };
    // The answers are those of the dialogue, in its order: STOCKS is entry 1 and INDPART.DAT entry
    // 3, and an option left out becomes an empty answer that takes the offered value. A date
    // becomes "Y", year, month and day without leading zeros; no date is a single empty answer.
    // The blanks around " R.TXT " are dropped.
    const Case cases[] = {
        {{"--data", "STOCKS", "--settings", "INDFAST.DAT", "--sort-type", "15"},
         {"1", "1", "", "15", "", ""}},
        {{"--data=FUNDS", "--settings=INDFULL.DAT", "--sort-type=1", "--sort-column=6"},
         {"2", "2", "6", "1", "", ""}},
        {{"--data", "STOCKS", "--settings", "INDPART.DAT", "--sort-column", "1", "--report",
          " R.TXT ", "--end-date", "02/29/2024"},
         {"1", "3", "1", "", "R.TXT", "Y", "2024", "2", "29"}},
        {{"--data", "STOCKS", "--settings", "INDFAST.DAT", "--end-date=12/31/2025"},
         {"1", "1", "", "", "", "Y", "2025", "12", "31"}},
    };
    TempDir dir;
    copySample();
    for (const Case& c : cases) {
        // The list holds pointers into c.arguments, which outlives it. The program name takes
        // place 0, as in a real command line.
        std::vector<const char*> argv{"rankora"};
        for (const std::string& argument : c.arguments)
            argv.push_back(argument.c_str());
        CommandLine line = readRankoraCommandLine(int(argv.size()), argv.data());
        // A refused line has no options to parse, so the test stops here and shows the reason.
        ASSERT_EQ(line.action, CommandLine::Action::run) << line.refused;
        BatchOptions options = parseRunOptions(line);
        ASSERT_TRUE(options.batch);
        EXPECT_EQ(batchAnswers(options), c.answers) << testing::PrintToString(c.arguments);
    }
}

// One field of a CSV line as an ordinary reader takes it: quoted fields may hold commas and
// doubled quotes.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Inside quotes, commas and line ends are ordinary text; only a quote has a meaning there.
        if (quoted) {
            // This has to be tested before the closing quote: two quotes in a row are one quote of
            // the text, so "5"" X" reads as 5" X.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            // Only the pair of carriage return and line feed ends a row; either of them alone
            // stays in the field.
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A last line without a line end would stay in row and field and be missing from the result,
    // so it counts as a failure.
    EXPECT_TRUE(row.empty() && field.empty()) << "the export ends with a line end";
    return rows;
}

// The precise date number of a YYYY-MM-DD date of the export; 0 for an empty field.
double isoDateNumber(const std::string& iso) {
    // An empty field is a missing extreme, whose date number in the results is 0.
    if (iso.empty()) return 0;
    EXPECT_EQ(iso.size(), 10u) << iso;
    // Puts the parts in the order of the report: 2026-11-20 becomes 11/20/2026.
    return dateNumberDouble(iso.substr(5, 2) + "/" + iso.substr(8, 2) + "/" + iso.substr(0, 4));
}

// An export read back: its header and rows, with the values of a row by column name.
struct ExportTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    explicit ExportTable(const std::string& text) {
        rows = readCsv(text);
        // An empty export has no header to take off; the tests check separately that there are
        // rows.
        if (!rows.empty()) {
            header = rows.front();
            rows.erase(rows.begin());
        }
        // text finds a column in the header and uses its place in the row, so every row needs as
        // many fields as the header has.
        for (const std::vector<std::string>& row : rows)
            EXPECT_EQ(row.size(), header.size());
    }
    // Looks a value up by the name of its column, so the tests do not depend on the order of the
    // columns. An unknown name is recorded as a failure and read as empty.
    const std::string& text(size_t row, const std::string& name) const {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return rows[row][i];
        ADD_FAILURE() << "no column " << name;
        // Static, because the function returns a reference that has to stay valid after the call.
        static const std::string none;
        return none;
    }
    // An empty field reads as 0 here. Where an empty field has to differ from a real 0, the
    // variant with no_value is used.
    float single(size_t row, const std::string& name) const {
        return float(std::strtod(text(row, name).c_str(), nullptr));
    }
    // A value whose empty field stands for the marker the report reads as "no value".
    float single(size_t row, const std::string& name, float no_value) const {
        return text(row, name).empty() ? no_value : single(row, name);
    }
    double precise(size_t row, const std::string& name) const {
        return std::strtod(text(row, name).c_str(), nullptr);
    }
    int16_t count(size_t row, const std::string& name) const {
        return int16_t(std::atoi(text(row, name).c_str()));
    }
};

TEST(BatchRun, TheExportHoldsEveryCellValueThatTheReportPrints) {
    TempDir dir;
    copySample();
    Finished run = runRankora("--data STOCKS --settings INDPART.DAT --export --report R.TXT");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExportTable csv(readFile("OUT/R.csv"));
    std::vector<std::string> report = textLines(readFile("OUT/R.TXT"));
    ASSERT_FALSE(csv.rows.empty());
    int rows_checked = 0;
    for (size_t i = 0; i < csv.rows.size(); ++i) {
        SCOPED_TRACE(csv.text(i, "symbol") + " column " + csv.text(i, "column"));
        // One line of the export is turned back into a cell, and the report's own writeCell then
        // makes the text that has to stand in the report. A value that the export rounds or leaves
        // out shows up as a different text.
        CellResults cell;
        cell.roc_w = csv.single(i, "roc_w");
        cell.ma_w = csv.single(i, "ma_w");
        cell.trend_dir = csv.count(i, "trend_dir");
        cell.ma_w_cross = csv.count(i, "ma_w_cross");
        cell.rgr = csv.single(i, "rgr");
        cell.rgr_sd = csv.single(i, "rgr_sd");
        cell.rgr_rf = csv.single(i, "rgr_rf");
        cell.macd_col = csv.single(i, "macd");
        cell.macd_col_dir = csv.count(i, "macd_dir");
        cell.macd_cross = csv.count(i, "macd_cross");
        cell.eff = csv.single(i, "eff");
        cell.eff_diff = csv.single(i, "eff_diff");
        cell.dmi = csv.single(i, "dmi");
        cell.dmi_diff = csv.single(i, "dmi_diff");
        cell.rsi_col = csv.single(i, "rsi");
        cell.rsi_col_diff = csv.single(i, "rsi_diff");
        cell.roc = csv.single(i, "roc");
        cell.roc_diff = csv.single(i, "roc_diff");
        cell.stoc = csv.single(i, "stoc");
        cell.stoc_diff = csv.single(i, "stoc_diff");
        cell.mfi = csv.single(i, "mfi");
        cell.mfi_diff = csv.single(i, "mfi_diff");
        // An empty state is one without a breakout, which the writers know as -1; reading it as 0
        // would make it a state of its own.
        cell.channel_state_col = csv.single(i, "channel_state", -1);
        int rank = csv.count(i, "rank");
        int col = csv.count(i, "column");
        size_t first = size_t(7 + 12 * (rank - 1));
        ASSERT_LT(first + 10, report.size());
        const std::string& symb = csv.text(i, "symbol");
        // Place 0 of the row is a blank or the "*" of an old symbol, so the symbol starts at 1.
        EXPECT_EQ(report[first].substr(1, symb.size()), symb);
        for (int16_t r = 1; r <= 11; ++r) {
            ReportOut out;
            writeCell(out, r, cell, csv.text(i, "signal"));
            // The blocks start at 42 and are 11 wide, so column 2 starts at 53. Only as many
            // characters are compared as the cell has written.
            EXPECT_EQ(
                report[first + size_t(r - 1)].substr(size_t(42 + 11 * (col - 1)), out.text.size()),
                out.text)
                << "row " << r;
        }
        ++rows_checked;
    }
    // 14 symbols, 3 computed columns.
    EXPECT_EQ(rows_checked, 14 * 3);
}

// The symbol's own values of the export, written by the report's own field writers, stand
// in the symbol's group: the left part of rows 3 to 7 and the trailing-stop, channel and
// last fields of rows 1 to 10 (the last field from row 4, after the symbol's texts).
TEST(BatchRun, TheExportHoldsEverySymbolValueThatTheReportPrints) {
    TempDir dir;
    copySample();
    Finished run = runRankora("--data STOCKS --settings INDFULL.DAT --export --report R.TXT");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExportTable csv(readFile("OUT/R.csv"));
    std::string report = readFile("OUT/R.TXT");
    ASSERT_FALSE(csv.rows.empty());

    IndicatorSettings settings;
    RunTables tables;
    // The field writers read periods and smoothings from the settings, so these have to come from
    // the same file as the run's.
    readSettingsFile("INDFULL.DAT", settings, tables, 1);
    RunState state;
    int checked = 0;
    for (size_t i = 0; i < csv.rows.size(); ++i) {
        // The values of the symbol are repeated in the row of each of its columns; the first one
        // is enough.
        if (csv.text(i, "column") != "1") continue;
        std::string symb = csv.text(i, "symbol");
        SCOPED_TRACE(symb);
        SymbolResults& symbol = tables.symbols[1];
        // Slot 1 is used for one symbol after another, and the reset keeps values of the previous
        // one from staying behind.
        symbol = SymbolResults{};
        symbol.last_close = csv.single(i, "last_close");
        symbol.roc_1 = csv.single(i, "roc_1");
        symbol.roc_3 = csv.single(i, "roc_3");
        symbol.last_volume = csv.single(i, "last_volume");
        symbol.avg_volume = csv.single(i, "avg_volume");
        symbol.range_bars = csv.count(i, "range_bars");
        // The defaults given from here on are the markers that the export replaces with empty
        // fields. The writers have to get them back, or a missing value would be written as a 0.
        symbol.hh_pct = csv.single(i, "hh_pct", 10.0f);
        symbol.ll_pct = csv.single(i, "ll_pct", 10.0f);
        symbol.range_pos = int16_t(csv.single(i, "range_pos", 1000));
        symbol.bars_since_hh = csv.count(i, "bars_since_hh");
        symbol.bars_since_ll = csv.count(i, "bars_since_ll");
        symbol.hh_date = isoDateNumber(csv.text(i, "hh_date"));
        symbol.ll_date = isoDateNumber(csv.text(i, "ll_date"));
        symbol.rsi_signal = csv.single(i, "rsi_signal");
        symbol.rsi_diff = csv.single(i, "rsi_signal_diff");
        symbol.macd_pct = csv.single(i, "macd_pct");
        symbol.macd_dir = csv.count(i, "macd_pct_dir");
        symbol.channel_state_a = csv.single(i, "channel_state_a", -1);
        symbol.channel_state_b = csv.single(i, "channel_state_b", -1);
        symbol.ts_side = csv.text(i, "ts_side");
        symbol.ts_stop = csv.single(i, "ts_stop");
        symbol.ts_total = csv.single(i, "ts_total");
        symbol.ts_bars = csv.count(i, "ts_bars");
        symbol.ts_turn_bars = csv.count(i, "ts_turn_bars");
        symbol.ts_delta = csv.single(i, "ts_delta");
        symbol.ts_run_pct = csv.single(i, "ts_run_pct");
        for (int k = 1; k <= 8; ++k)
            symbol.ma_pct[k] = csv.single(i, "ma_pct_" + std::to_string(k), -1000);
        for (int k = 1; k <= 6; ++k) {
            symbol.bb_pct[k] = csv.single(i, "bb_pct_" + std::to_string(k), -1000);
            // For the previous value the marker is 0, not -1000 as for the current one.
            symbol.bb_pct_prev[k] = csv.single(i, "bb_pct_prev_" + std::to_string(k), 0);
        }

        // The group of the symbol: from its first row to the next group's.
        // (An old symbol's row 1 starts with "*".)
        size_t start = report.find("\r\n " + symb + " ");
        if (start == std::string::npos) start = report.find("\r\n*" + symb + " ");
        ASSERT_NE(start, std::string::npos);
        // Steps over the first row, from behind its own line end to the next line that starts with
        // seven blanks; the search for the end of the group goes on from there.
        size_t end = report.find("\r\n       ", start + 2);
        end = report.find("ROC\r\n", end);
        std::string group = report.substr(start, end - start);

        std::vector<std::string> expected;
        // Gives each writer an output of its own and returns the text, so that every piece can be
        // looked up separately.
        auto text = [](auto write) {
            ReportOut out;
            write(out);
            return out.text;
        };
        expected.push_back(text([&](ReportOut& out) {
            writeText(out, "CLOSE= ");
            writeFittedSigned(out, symbol.last_close, 2, 0);
        }));
        expected.push_back(text([&](ReportOut& out) {
            writeText(out, "VOL= ");
            writeVolumeText(out, symbol.last_volume);
        }));
        // Without its label, because that one contains the volume period.
        expected.push_back(text([&](ReportOut& out) { writeVolumeText(out, symbol.avg_volume); }));
        expected.push_back(text([&](ReportOut& out) {
            writeText(out, "ROC(1)=");
            writeFittedSigned(out, symbol.roc_1, 2, 1);
        }));
        expected.push_back(text([&](ReportOut& out) {
            writeText(out, "ROC(3)=");
            writeFittedSigned(out, symbol.roc_3, 2, 1);
        }));
        FieldSource source{state, settings, tables, 1};
        for (int16_t r = 1; r <= 10; ++r) {
            expected.push_back(
                text([&](ReportOut& out) { writeTrailingStopField(out, r, source); }));
            expected.push_back(text([&](ReportOut& out) { writeChannelField(out, r, source); }));
            if (r >= 4)
                expected.push_back(text([&](ReportOut& out) { writeLastField(out, r, source); }));
        }
        // The writers pad their fields with blanks. They are cut off at both ends, since only the
        // text itself is looked for; the piece is a copy and may be changed.
        for (std::string piece : expected) {
            while (!piece.empty() && piece.back() == ' ')
                piece.pop_back();
            while (!piece.empty() && piece.front() == ' ')
                piece.erase(0, 1);
            // An empty piece would be found everywhere, and one with a line break in it has no
            // single place to compare; neither is counted.
            if (piece.empty() || piece.find("\r\n") != std::string::npos) continue;
            EXPECT_NE(group.find(piece), std::string::npos) << "'" << piece << "' in\n" << group;
            ++checked;
        }
    }
    // A symbol gives at most 5 left parts, 20 trailing-stop and channel fields and 7 last fields,
    // 32 in all. Asking for more than 20 on average makes sure that the skipping above did not
    // empty the test.
    EXPECT_GT(checked, 14 * 20);
}

// Each row names the run and its data date, holds the report's RANK beside the rank
// position, writes dates as YYYY-MM-DD and leaves a value the report shows as "no value"
// empty: every marker the results carry for it (-1000, 1000, 10 against a zero extreme, -1
// for no breakout) is gone. The sample's short histories give such values in each kind.
TEST(BatchRun, TheExportNamesTheRunAndLeavesNoValuesEmpty) {
    TempDir dir;
    copySample();
    Finished run = runRankora("--data STOCKS --settings INDFULL.DAT --export --report R.TXT");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExportTable csv(readFile("OUT/R.csv"));
    std::vector<std::string> report = textLines(readFile("OUT/R.TXT"));
    ASSERT_GT(report.size(), 5u);
    // Fixes the data date in the report, so that the 2026-11-20 expected of every row below is the
    // same day.
    ASSERT_EQ(report[4].substr(0, 17), " DATA: 11/20/2026");

    // Checks the form only: ten characters with dashes at 4 and 7 and digits elsewhere.
    auto isDate = [](const std::string& text) {
        if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
        for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    struct Marker {
        const char* prefix;  // the columns whose name starts so
        const char* no_value;
    };
    // The names are compared by their beginning, so "channel_state" also covers channel_state_a
    // and channel_state_b. The bb_pct_prev_ columns match "bb_pct_" as well and may therefore hold
    // neither -1000 nor 0.
    const Marker markers[] = {{"ma_pct_", "-1000"}, {"bb_pct_", "-1000"}, {"range_pos", "1000"},
                              {"hh_pct", "10"},     {"ll_pct", "10"},     {"channel_state", "-1"},
                              {"bb_pct_prev_", "0"}};
    // Collects the kinds for which an empty field was really seen; without it the test would also
    // pass on data that lacks no value.
    std::set<std::string> emptied;
    for (size_t i = 0; i < csv.rows.size(); ++i) {
        SCOPED_TRACE(csv.text(i, "symbol") + " column " + csv.text(i, "column"));
        EXPECT_EQ(csv.text(i, "run"), "US STOCKS");
        EXPECT_EQ(csv.text(i, "data_date"), "2026-11-20");
        for (const char* name : {"hh_date", "ll_date"})
            EXPECT_TRUE(csv.text(i, name).empty() || isDate(csv.text(i, name))) << name;

        // Row 1 of the symbol's group (6 columns make groups of more than 12 lines).
        const std::string& symb = csv.text(i, "symbol");
        size_t first = 7;
        // The groups are searched by symbol because their length varies here; the blank after the
        // symbol again keeps longer symbols out.
        while (first < report.size() && report[first].substr(1, symb.size() + 1) != symb + " ")
            ++first;
        ASSERT_LT(first, report.size());
        // The rank percent takes four places from 34 on, filled with blanks at the left: "  67"
        // becomes "67". The "--" of a symbol without a signal is an empty field in the export.
        std::string rank = report[first].substr(34, 4);
        rank.erase(0, rank.find_first_not_of(' '));
        EXPECT_EQ(csv.text(i, "rank_pct"), rank == "--" ? "" : rank);

        for (size_t c = 0; c < csv.header.size(); ++c) {
            const std::string& name = csv.header[c];
            for (const Marker& marker : markers) {
                if (name.rfind(marker.prefix, 0) != 0) continue;
                // The comparison is one of texts, so only the bare marker is refused; a value such
                // as -10 does not count as -1.
                EXPECT_NE(csv.rows[i][c], marker.no_value) << name;
                if (csv.rows[i][c].empty()) emptied.insert(marker.prefix);
            }
        }
    }
    // The sample holds symbols whose values are missing in every one of these kinds.
    for (const char* kind : {"ma_pct_", "bb_pct_", "channel_state", "bb_pct_prev_"})
        EXPECT_EQ(emptied.count(kind), 1u) << kind;
    EXPECT_FALSE(csv.rows.empty());
}

// Texts with a comma or a double quote are quoted, their quotes doubled: a spreadsheet reads
// back what the symbol list holds.
TEST(BatchRun, ExportTextsReadBackAsTheSymbolListHoldsThem) {
    struct Case {
        const char* symb;
        const char* list_line;
        const char* description;
    };
    // The four ways a quote can occur: around a word inside a plain text, around a text with a
    // comma, around a text that does not need it, and alone inside a text. Quotes around a whole
    // field are dropped when the list is read, the others belong to the description.
    const Case cases[] = {
        {"ALTX", "ALTX,ALTRIX \"ALT\" SEMICONDUCTOR,TECH", "ALTRIX \"ALT\" SEMICONDUCTOR"},
        {"CNDL", "CNDL,\"CANDELA, NETWORKS\",TECH", "CANDELA, NETWORKS"},
        {"MEDIQ", "MEDIQ,\"MEDIQUEST\",HEALTH", "MEDIQUEST"},
        {"NRVA", "NRVA,NERVANA 5\" BIOTECH,HEALTH", "NERVANA 5\" BIOTECH"},
    };
    TempDir dir;
    copySample();
    // A line end in front, so that the first line is found like the others.
    std::string list(1, '\n');
    list += readFile("STOCKS.LST");
    for (const Case& c : cases) {
        std::string start(1, '\n');
        start += c.symb;
        start += ',';
        // The line feed in front and the comma behind make sure that a whole symbol at the start
        // of a line is found, not a part of another text.
        size_t at = list.find(start);
        ASSERT_NE(at, std::string::npos) << c.symb;
        size_t end = list.find('\r', at);
        // Replaces what lies between the line feed at `at` and the carriage return at `end`: with
        // 10 and 40 these are the 29 characters from 11 to 39. The line end stays.
        list.replace(at + 1, end - at - 1, c.list_line);
    }
    // Takes off the line feed that was put in front for the search.
    writeFile("STOCKS.LST", list.substr(1));
    Finished run = runRankora("--data STOCKS --settings INDFAST.DAT --export --report R.TXT");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExportTable csv(readFile("OUT/R.csv"));
    for (const Case& c : cases) {
        int rows = 0;
        for (size_t i = 0; i < csv.rows.size(); ++i) {
            if (csv.text(i, "symbol") != c.symb) continue;
            EXPECT_EQ(csv.text(i, "description"), c.description) << c.symb;
            ++rows;
        }
        // INDFAST.DAT has two columns. The count also catches a symbol that is missing from the
        // export, for which the loop would compare nothing.
        EXPECT_EQ(rows, 2) << c.symb << ": one row per column";
    }
}

// Standard output into a pipe whose reader takes `lines` lines and closes it, as
// `rankora ... | head -3` does; the run's exit status.
int runIntoClosedPipe(const std::vector<std::string>& arguments, int lines) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return -1;
    // The child becomes the program and the parent plays the reader of the pipe.
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_ends[1], 1);
        // The child must not keep the reading end: as long as one is open, the pipe has a reader
        // and writing to it would not fail.
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        // With an empty input a question would get the end of input instead of waiting for a
        // terminal.
        int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, 0);
        std::vector<const char*> argv{RANKORA_PATH};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        // The pipe signal as a shell leaves it: its default action.
        signal(SIGPIPE, SIG_DFL);
        execv(RANKORA_PATH, const_cast<char* const*>(argv.data()));
        // Reached only if the program could not be started. _exit leaves without running the exit
        // handlers and flushing the buffers that the child shares with the test; 127 is the
        // shell's code for a command not found.
        _exit(127);
    }
    // Otherwise the parent itself would hold the pipe open for writing, and read would wait for
    // ever if the program ended before the wanted number of lines.
    close(pipe_ends[1]);
    int seen = 0;
    char c = 0;
    // Reads one character at a time so that it stops right after the last wanted line. With 0
    // lines it reads nothing and the pipe is closed at once.
    while (seen < lines && read(pipe_ends[0], &c, 1) == 1)
        if (c == '\n') ++seen;
    close(pipe_ends[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    // A signal is reported as a shell does it, as 128 plus its number. An end by SIGPIPE, signal
    // 13, would give 141 and not the expected 0.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// A closed standard output loses nothing of the run: the report and the export are written.
TEST(BatchRun, AClosedStandardOutputDropsTheScreenAndTheRunGoesOn) {
    TempDir dir;
    copySample();
    // The same run with its output read to the end gives the files to compare with.
    ASSERT_EQ(runRankora("--data STOCKS --settings INDFULL.DAT --export --report WHOLE.TXT").status,
              0);
    // 0 closes the pipe without reading a line, 3 closes it after the output has begun.
    for (int lines : {0, 3}) {
        SCOPED_TRACE(lines);
        // Removed before each round, so that files of the round before cannot stand in for those
        // of this one.
        std::filesystem::remove("OUT/R.TXT");
        std::filesystem::remove("OUT/R.csv");
        EXPECT_EQ(runIntoClosedPipe({"--data", "STOCKS", "--settings", "INDFULL.DAT", "--export",
                                     "--report", "R.TXT"},
                                    lines),
                  0);
        EXPECT_TRUE(readFile("OUT/R.TXT") == readFile("OUT/WHOLE.TXT"));
        EXPECT_TRUE(readFile("OUT/R.csv") == readFile("OUT/WHOLE.csv"));
    }
}

TEST(BatchRun, ExportAloneKeepsTheDialogue) {
    TempDir dir;
    copySample();
    // --export does not ask for a run without questions: no --data or --settings is needed, and
    // the answers are read as usual. The export takes its name from the report.
    Finished run = runRankora("--export", "\n\n\n\n\n\n3\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(fileExists("OUT/01010101.TXT"));
    std::string csv = readFile("OUT/01010101.csv");
    // Only the beginning of the header is fixed, which leaves room for more columns behind it.
    EXPECT_EQ(csv.rfind("run,data_date,symbol,description,category,rank,rank_pct,column,label,", 0),
              0u);
}

TEST(BatchRun, JobsAloneKeepTheDialogue) {
    TempDir dir;
    copySample();
    // Like --export, --jobs by itself still asks its questions, and the number of threads must not
    // change the screen or the report.
    Finished one = runRankora("--jobs 1", "\n\n\n\n\n\n3\n");
    ASSERT_EQ(one.status, 0) << one.out << one.err;
    std::string report = readFile("OUT/01010101.TXT");
    // Both runs write to the same offered name, so the first report is kept in memory and its file
    // removed.
    std::filesystem::remove("OUT/01010101.TXT");
    Finished three = runRankora("--jobs=3", "\n\n\n\n\n\n3\n");
    ASSERT_EQ(three.status, 0) << three.out << three.err;
    EXPECT_EQ(three.out, one.out);
    EXPECT_EQ(readFile("OUT/01010101.TXT"), report);
}

}  // namespace
