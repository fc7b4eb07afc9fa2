// Runs without a dialogue: the options make the same run as the piped answers, wrong options
// are usage errors, and the CSV export holds the values the report prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/text_out.h"
#include "rankora/report/column_cells.h"
#include "tests/support/temp_dir.h"

namespace {

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

Finished runRankora(const std::string& arguments, const std::string& input = "") {
    writeFile("answers.txt", input);
    std::string command =
        std::string(RANKORA_PATH) + " " + arguments + " < answers.txt > stdout.txt 2> stderr.txt";
    int raw = std::system(command.c_str());
    Finished finished;
    finished.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    finished.out = readFile("stdout.txt");
    finished.err = readFile("stderr.txt");
    return finished;
}

void copySample() {
    std::filesystem::copy(std::string(SOURCE_DIR) + "/example", ".",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all("OUT");
    std::filesystem::create_directory("OUT");
}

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
    Finished dialogue = runRankora("", "1\n3\n2\n5\nPIPED.TXT\nY\n2026\n10\n30\n3\n");
    ASSERT_EQ(dialogue.status, 0) << dialogue.out;
    Finished batch = runRankora(
        "--data STOCKS --settings indpart.dat --sort-column 2 --sort-type 5 --report BATCH.TXT "
        "--end-date 10/30/2026");
    ASSERT_EQ(batch.status, 0) << batch.out << batch.err;
    EXPECT_EQ(batch.err, "");
    std::string piped = readFile("OUT/PIPED.TXT");
    ASSERT_FALSE(piped.empty());
    EXPECT_EQ(readFile("OUT/BATCH.TXT"), piped);

    // The console shows the same lines, the answers as the options resolve them, up to the
    // closing message; the dialogue then shows the first menu again.
    std::string expected = dialogue.out;
    size_t at = expected.find("PIPED.TXT");
    while (at != std::string::npos) {
        expected.replace(at, 9, "BATCH.TXT");
        at = expected.find("PIPED.TXT", at);
    }
    std::string closing = " FOR RESULTS, READ BATCH.TXT FILE IN 'OUT' DIRECTORY\n\n";
    size_t end = expected.find(closing);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(batch.out, expected.substr(0, end + closing.size()));
}

TEST(BatchRun, LeftOutOptionsTakeTheOfferedValuesAndQuietDropsTheDetailLines) {
    TempDir dir;
    copySample();
    ASSERT_EQ(runRankora("", "\n\n\n\n\n\n3\n").status, 0);
    std::string dialogue_report = readFile("OUT/01010101.TXT");
    std::filesystem::remove("OUT/01010101.TXT");
    Finished batch = runRankora("--settings INDFAST.DAT --data stocks.lst --quiet");
    ASSERT_EQ(batch.status, 0) << batch.out << batch.err;
    EXPECT_EQ(readFile("OUT/01010101.TXT"), dialogue_report);
    EXPECT_EQ(batch.out.find("TREND_IND("), std::string::npos);
    EXPECT_NE(batch.out.find(" MCRO, MICROLITH MINING\n"), std::string::npos) << batch.out;
}

struct UsageCase {
    const char* arguments;
    const char* named;  // the option the message names
};

TEST(BatchRun, WrongOptionsAreUsageErrorsThatWriteNothing) {
    const UsageCase cases[] = {
        {"--data STOCKS", "--settings"},
        {"--settings INDFAST.DAT", "--data"},
        {"--data NOWHERE --settings INDFAST.DAT", "--data"},
        {"--data EXIT --settings INDFAST.DAT", "--data"},
        {"--data STOCKS --settings INDNONE.DAT", "--settings"},
        {"--data STOCKS --settings INDFAST.DAT --sort-column 3", "--sort-column"},
        {"--data STOCKS --settings INDFAST.DAT --sort-column 0", "--sort-column"},
        {"--data STOCKS --settings INDFAST.DAT --sort-column x", "--sort-column"},
        {"--data STOCKS --settings INDFAST.DAT --sort-type 16", "--sort-type"},
        {"--data STOCKS --settings INDFAST.DAT --end-date 02/29/2025", "--end-date"},
        {"--data STOCKS --settings INDFAST.DAT --end-date 2025-05-19", "--end-date"},
        {"--data STOCKS --settings INDFAST.DAT --end-date 13/01/2025", "--end-date"},
        {"--data STOCKS --settings INDFAST.DAT --report ../SYMDIR.DAT", "--report"},
        {"--data STOCKS --settings INDFAST.DAT --sort-type", "--sort-type"},
        {"--data STOCKS --settings INDFAST.DAT --colour", "--colour"},
    };
    TempDir dir;
    copySample();
    std::string symdir = readFile("SYMDIR.DAT");
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        Finished run = runRankora(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(std::string("rankora: ") + c.named + ":", 0), 0u) << run.err;
        EXPECT_EQ(filesInOut(), 0);
    }
    EXPECT_EQ(readFile("SYMDIR.DAT"), symdir);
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
        if (quoted) {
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
    EXPECT_TRUE(row.empty() && field.empty()) << "the export ends with a line end";
    return rows;
}

std::vector<std::string> reportLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(BatchRun, TheExportHoldsEveryCellValueThatTheReportPrints) {
    TempDir dir;
    copySample();
    Finished run = runRankora("--data STOCKS --settings INDPART.DAT --export --report R.TXT");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<std::vector<std::string>> csv = readCsv(readFile("OUT/R.csv"));
    std::vector<std::string> report = reportLines(readFile("OUT/R.TXT"));
    ASSERT_GT(csv.size(), 1u);
    const std::vector<std::string>& header = csv[0];
    auto column = [&](const char* name) {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return i;
        ADD_FAILURE() << "no column " << name;
        return size_t(0);
    };
    auto single = [](const std::string& text) { return float(std::strtod(text.c_str(), nullptr)); };
    auto count = [](const std::string& text) { return int16_t(std::atoi(text.c_str())); };
    int rows_checked = 0;
    for (size_t i = 1; i < csv.size(); ++i) {
        const std::vector<std::string>& row = csv[i];
        ASSERT_EQ(row.size(), header.size());
        SCOPED_TRACE(row[column("symbol")] + " column " + row[column("column")]);
        CellResults cell;
        cell.roc_w = single(row[column("roc_w")]);
        cell.ma_w = single(row[column("ma_w")]);
        cell.trend_dir = count(row[column("trend_dir")]);
        cell.ma_w_cross = count(row[column("ma_w_cross")]);
        cell.rgr = single(row[column("rgr")]);
        cell.rgr_sd = single(row[column("rgr_sd")]);
        cell.rgr_rf = single(row[column("rgr_rf")]);
        cell.macd_col = single(row[column("macd")]);
        cell.macd_col_dir = count(row[column("macd_dir")]);
        cell.macd_cross = count(row[column("macd_cross")]);
        cell.eff = single(row[column("eff")]);
        cell.eff_diff = single(row[column("eff_diff")]);
        cell.dmi = single(row[column("dmi")]);
        cell.dmi_diff = single(row[column("dmi_diff")]);
        cell.rsi_col = single(row[column("rsi")]);
        cell.rsi_col_diff = single(row[column("rsi_diff")]);
        cell.roc = single(row[column("roc")]);
        cell.roc_diff = single(row[column("roc_diff")]);
        cell.stoc = single(row[column("stoc")]);
        cell.stoc_diff = single(row[column("stoc_diff")]);
        cell.mfi = single(row[column("mfi")]);
        cell.mfi_diff = single(row[column("mfi_diff")]);
        cell.channel_state_col = single(row[column("channel_state")]);
        int rank = std::atoi(row[column("rank")].c_str());
        int col = std::atoi(row[column("column")].c_str());
        size_t first = size_t(7 + 12 * (rank - 1));
        ASSERT_LT(first + 10, report.size());
        EXPECT_EQ(report[first].substr(1, row[column("symbol")].size()), row[column("symbol")]);
        for (int16_t r = 1; r <= 11; ++r) {
            ReportOut out;
            writeCell(out, r, cell, row[column("signal")]);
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

TEST(BatchRun, ExportAloneKeepsTheDialogue) {
    TempDir dir;
    copySample();
    Finished run = runRankora("--export", "\n\n\n\n\n\n3\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(fileExists("OUT/01010101.TXT"));
    std::string csv = readFile("OUT/01010101.csv");
    EXPECT_EQ(csv.rfind("symbol,description,category,rank,column,label,", 0), 0u);
}

}  // namespace
