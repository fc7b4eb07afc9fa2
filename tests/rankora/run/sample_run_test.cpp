// Two scripted runs of the built rankora in a copy of the bundled sample directory, and the
// layout of the reports they write.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// Cuts the text at each CR LF. The search fails once no CR LF is left, and start then stands just
// past the last one, so the check below passes only if nothing follows it. "A\r\nB" gives one line
// with start 3 against a size of 4, which is reported as a failure, and B is not returned.
std::vector<std::string> reportLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

// What one report is expected to look like. C sets the width of the blank and ruled lines, A sets
// where the TYPE field stands, and A may be smaller than C. sort_column and marked_row count from
// 1, and periods needs one entry for each active column.
struct ReportShape {
    int columns;  // C
    int active;   // A
    int sort_column;
    int sort_type;
    int marked_row;
    std::vector<int> periods;  // PERIOD_BARS x DAYS_PER_BAR of the active columns
};

// Row labels of a group from top to bottom. The order matters: ROC_W and MA_W must stay first
// because the ranked value is read from one of these two rows.
const char* const kLabels[] = {"ROC_W", "MA_W", "STOC", "MACD%", "RGR", "SD RF",
                               "EFF",   "DMI",  "RSI",  "MFI",   "ROC"};

// Reads a five-character cell. Text that is no number gives 0, and a line shorter than at makes
// substr throw.
double cellNumber(const std::string& line, size_t at) {
    return std::atof(line.substr(at, 5).c_str());
}

// Drops the lines that a right-hand field too wide for its slot pushed the rest of its row
// onto: they start beyond the TYPE field.
std::vector<std::string> withoutContinuations(const std::vector<std::string>& lines, int a) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        // With a = 2 a line whose first character stands at 65 or later is dropped, and one
        // starting at 64 is kept. Blank lines have no first character and must stay, since the
        // report's first line is blank and the later lines are found by their index.
        size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && first > size_t(42 + 11 * a)) continue;
        kept.push_back(line);
    }
    return kept;
}

// Checks one report by fixed positions: seven heading lines, then twelve lines for each symbol
// (eleven labelled rows and one extra), then the legend. The ASSERT macros leave only this
// function, so the caller goes on to its next report.
void checkReport(const std::string& text, const ReportShape& shape, int symbols) {
    const int c = shape.columns, a = shape.active;
    std::vector<std::string> lines = withoutContinuations(reportLines(text), a);
    // Guards the indexing below. For 14 symbols the legend has index 7 + 168 = 175, so at least
    // 176 lines are needed.
    ASSERT_GT(int(lines.size()), 7 + 12 * symbols);
    // The legend follows the last group and the trailing-stop summary ends the report.
    const std::string& legend = lines[size_t(7 + 12 * symbols)];
    EXPECT_EQ(legend.substr(0, 2), "*=") << legend;
    EXPECT_EQ(lines.back().substr(0, 31), " TRAILING STOP, LONG PERCENT = ");
    // If the heading is missing, totals stops at lines.size() and the assertion after the loop
    // fails before any line is read past the end.
    size_t totals = 0;
    while (totals < lines.size() && lines[totals] != " BUY & SELL TOTALS (MA_W SIGN):")
        ++totals;
    ASSERT_LT(totals + size_t(a), lines.size());
    for (int column = 1; column <= a; ++column) {
        EXPECT_EQ(lines[totals + size_t(column)].substr(0, 3), "  " + std::to_string(column));
    }
    // The width follows all C columns, 113 characters for C = 2 and 146 for C = 5, whereas the
    // TYPE heading moves with the active ones only.
    EXPECT_EQ(lines[0], std::string(41 + 11 * c + 50, ' '));
    EXPECT_EQ(lines[1].substr(0, 16), " NAME: US STOCKS");
    EXPECT_EQ(lines[5].substr(0, 41), " SYMB  DESCRIPTION                RANK   ");
    EXPECT_EQ(lines[5].substr(size_t(41 + 11 * a), 5), " TYPE");
    std::string rule(size_t(11 * c + 99), '-');
    rule[0] = ' ';
    EXPECT_EQ(lines[6], rule);
    // Start values that let the first group pass: 1e30 lies above any expected key, and 101 marks
    // that no rank has been seen yet.
    double previous_key = 1e30;
    int previous_rank = 101;
    for (int g = 0; g < symbols; ++g) {
        SCOPED_TRACE("group " + std::to_string(g + 1));
        const std::string* rows = &lines[size_t(7 + 12 * g)];
        for (int r = 0; r < 11; ++r) {
            std::string type(1, r + 1 == shape.marked_row ? '>' : ' ');
            type += kLabels[r];
            EXPECT_EQ(rows[r].substr(size_t(42 + 11 * a), type.size()), type) << rows[r];
        }
        EXPECT_EQ(rows[10].size(), size_t(42 + 11 * a + 4 + 44));  // " ROC" and 44 blanks
        bool old = rows[0].substr(1, 4) == "STLW";
        EXPECT_EQ(rows[0][0], old ? '*' : ' ');
        // The ranked value stands in row 1 (ROC_W) or 2 (MA_W) of the sort column.
        double key = cellNumber(rows[shape.sort_type == 2 ? 1 : 0],
                                size_t(42 + 11 * (shape.sort_column - 1)));
        // Keys must fall from group to group. The slack of 0.1 lets a key stand slightly above the
        // one before it, such as 4.25 after 4.2.
        EXPECT_LE(key, previous_key + 0.1);
        previous_key = key;
        std::string rank = rows[0].substr(34, 4);
        // Groups that show "--" have no rank and leave previous_rank alone. Among the others the
        // first must show 100 and each later one a smaller number, so equal ranks fail too.
        if (rank != "  --") {
            int percent = std::atoi(rank.c_str());
            EXPECT_LT(percent, previous_rank);
            if (previous_rank == 101) {
                EXPECT_EQ(percent, 100);
            }
            previous_rank = percent;
        }
        const std::string& extra = rows[11];
        // The twelfth line alternates: groups 1, 3, 5 and so on carry the marker of the sort
        // column, the groups between them the periods.
        if (g % 2 == 0) {
            std::string marker(size_t(2 + 11 * c + 89), ' ');
            // Sort column 1 puts the mark at offset 45 and column 2 at 56, three characters into
            // the cell that starts at 42 or 53.
            marker[size_t(11 * shape.sort_column + 34)] = '#';
            EXPECT_EQ(extra, marker);
        } else {
            std::string period(40, ' ');
            for (int p : shape.periods) {
                // Each period fills eleven characters, right-aligned in seven and followed by four
                // blanks: 20 becomes five blanks, the digits and four blanks. More than seven
                // digits would wrap the unsigned subtraction.
                std::string digits = std::to_string(p);
                period += std::string(7 - digits.size(), ' ') + digits + std::string(4, ' ');
            }
            period += std::string(50, ' ');
            EXPECT_EQ(extra, period);
        }
    }
}

TEST(SampleRun, TwoRunsOnTheBundledStocks) {
    TempDir dir;
    std::filesystem::copy(std::string(SOURCE_DIR) + "/example", dir.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // Reports read at the end must come from this run, so any that came with the copied directory
    // are removed first.
    std::filesystem::remove_all("OUT");
    std::filesystem::create_directory("OUT");
    // An empty line is an answer too, so their number matters. Nothing follows the last 3, and the
    // program has to end there with status 0 instead of asking for more.
    writeFile("answers.txt",
              "\n\n\n\n\n\n"
              "\n3\n\n2\n\n\n"
              "3\n");
    std::string command = std::string(RANKORA_PATH) + " < answers.txt > screen.txt";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    std::string screen = readFile("screen.txt");

    // The message for the missing file breaks into the row of dots, which then goes on: one absent
    // file does not stop the run.
    EXPECT_NE(screen.find("READING .......\n GONE, * FILE NOT FOUND *\n........\n"),
              std::string::npos);
    EXPECT_NE(screen.find(".CSV END DATE:  11/20/2026\n"), std::string::npos);
    EXPECT_NE(screen.find("       MCRO, 08/28/2026, BARLOW < (0.67 x BODY LOW) @ 0.38\n"
                          " MCRO, MICROLITH MINING :\n"),
              std::string::npos);
    EXPECT_NE(screen.find(" SKYWARDS, SKYWARD AEROSPACE :\n"), std::string::npos);
    EXPECT_NE(screen.find(" FOR RESULTS, READ 01010101.TXT FILE IN 'OUT' DIRECTORY\n"),
              std::string::npos);
    EXPECT_NE(screen.find(" FOR RESULTS, READ 01030202.TXT FILE IN 'OUT' DIRECTORY\n"),
              std::string::npos);

    // One trailing-stop line per symbol after its column lines: the first run's settings
    // have an ATR stop, the second run's a fixed one of 8 %.
    const std::regex stop_line(
        R"(  T-STOP\((ATR,14,3\.0|FIX,8\.0,1)\) (LONG|SHRT), \d+ BAR, TOTAL -?\d+\.\d%, )"
        R"(STOP \d+\.\d%, DELTA \d+\.\d%, \(\d+%\))");
    std::istringstream lines(screen);
    std::string line, previous;
    int atr_lines = 0, fixed_lines = 0;
    while (std::getline(lines, line)) {
        // Lines are picked by a plain search and then matched as a whole, so a malformed stop line
        // fails instead of going uncounted.
        if (line.find("T-STOP") != std::string::npos) {
            EXPECT_TRUE(std::regex_match(line, stop_line)) << line;
            EXPECT_EQ(previous.substr(0, 12), "  TREND_IND(") << line;
            (line.find("ATR") != std::string::npos ? atr_lines : fixed_lines) += 1;
        }
        previous = line;
    }
    // Separate counters show that each run used its own stop; 28 lines of one kind would fail both
    // checks.
    EXPECT_EQ(atr_lines, 14);
    EXPECT_EQ(fixed_lines, 14);

    checkReport(readFile("OUT/01010101.TXT"), ReportShape{2, 2, 1, 1, 1, {20, 50}}, 14);
    checkReport(readFile("OUT/01030202.TXT"), ReportShape{5, 3, 2, 2, 2, {15, 30, 40}}, 14);
}

}  // namespace
