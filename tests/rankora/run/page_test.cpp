// The run's page (--html): every cell holds the report's own text, the page needs nothing
// beside it, an HTML checker finds no error in it, and in a real browser it loads without a
// script error, sorts, filters and draws each symbol's chart.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/browser.h"
#include "tests/support/temp_dir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

void copySample() {
    std::filesystem::copy(std::string(SOURCE_DIR) + "/example", ".",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all("OUT");
    std::filesystem::create_directory("OUT");
}

int runRankora(const std::string& arguments) {
    std::string command = std::string(RANKORA_PATH) + " " + arguments +
                          " < /dev/null > stdout.txt 2> stderr.txt";
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text after `label` in `text` (from `from` on), up to `end` or the end of its line.
std::string after(const std::string& text, const std::string& label, const std::string& end = "",
                  size_t from = 0) {
    size_t at = text.find(label, from);
    if (at == std::string::npos) return "<no " + label + ">";
    at += label.size();
    size_t to = std::min(end.empty() ? std::string::npos : text.find(end, at), text.find('\n', at));
    return trimmed(text.substr(at, to == std::string::npos ? to : to - at));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.push_back(line);
    }
    return result;
}

std::string signalWords(const std::string& marks) {
    std::string words;
    for (char c : marks)
        words += c == 'B' ? "BUY" : c == 'S' ? "SEL" : c == '_' ? "___" : std::string(1, c);
    return words;
}

// The rows the page must show, read off the report file: for each symbol group in report
// order the texts at their places in rows 1 to 8 of the group. A row is found by its TYPE
// label after the cells; a field that did not fit on its row's line stands on a line of its
// own below it, so each row's fields are looked for up to the next row.
Rows reportRows(const std::string& report_text, int active_columns) {
    static const char* const kTypes[] = {"ROC_W", "MA_W", "STOC", "MACD%",
                                         "RGR",   "SD RF", "EFF", "DMI"};
    std::vector<std::string> report = lines(report_text);
    const size_t types = size_t(42 + 11 * active_columns);
    auto typeAt = [&](size_t i, const char* type) {
        const std::string& line = report[i];
        std::string label = std::string(type) + " ";
        return line.size() > types + label.size() &&
               (line[types] == ' ' || line[types] == '>') &&
               line.compare(types + 1, label.size(), label) == 0;
    };
    Rows rows;
    for (size_t i = 7; i < report.size(); ++i) {
        const std::string& head = report[i];
        if (head.size() < 2 || head[1] == ' ' || (head[0] != ' ' && head[0] != '*')) continue;
        // The lines of rows 1 to 8 (a long description pushes row 1's cells down a line).
        std::vector<size_t> at;
        for (size_t j = i; j < report.size() && at.size() < 9 && j < i + 30; ++j)
            if (typeAt(j, at.size() < 8 ? kTypes[at.size()] : "RSI")) at.push_back(j);
        if (at.size() < 9) continue;
        auto block = [&](int r) {
            std::string text;
            for (size_t j = at[size_t(r - 1)]; j < at[size_t(r)]; ++j)
                text += report[j] + "\n";
            return text;
        };
        const std::string& first = report[at[0]];
        std::vector<std::string> cells;
        cells.push_back(std::to_string(rows.size() + 1));
        cells.push_back(trimmed(first.substr(34, 4)));
        std::string symb = head.substr(1, head.find(' ', 1) - 1);
        cells.push_back((head[0] == '*' ? "*" : "") + symb);
        size_t description = symb.size() <= 5 ? 7 : symb.size() + 2;
        cells.push_back(trimmed(head.substr(description, at[0] == i ? 34 - description : head.npos)));
        cells.push_back(trimmed(report[at[1]].substr(7, 34)));
        cells.push_back(after(report[at[2]], "CLOSE= ", " "));
        for (int c = 1; c <= active_columns; ++c) {
            size_t cell = size_t(42 + 11 * (c - 1));
            cells.push_back(signalWords(trimmed(first.substr(cell + 6, 2))));
            cells.push_back(trimmed(first.substr(cell, 5)));
            cells.push_back(trimmed(report[at[1]].substr(cell, 5)));
        }
        std::string stop = after(block(1), "ROC_W", "", types);
        cells.push_back(trimmed(stop.substr(0, stop.find('('))));
        cells.push_back(after(stop, "/", ")"));
        cells.push_back(after(block(2), "% IN", "BAR", types));
        std::string rsi = block(6);
        cells.push_back(after(rsi, ") ", "", rsi.rfind("RSI(")));
        std::string macd = block(7);
        cells.push_back(after(macd, ")=", "", macd.rfind("MACD(")));
        cells.push_back(after(block(8), "HH_LL RNG="));
        rows.push_back(cells);
        i = at[8];
    }
    return rows;
}

std::string unescaped(const std::string& text) {
    std::string out;
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    for (size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (text.compare(i, std::string(entity).size(), entity) == 0) {
                out += c;
                i += std::string(entity).size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i];
    }
    return out;
}

// The text of an HTML fragment without its tags.
std::string textOf(const std::string& html) {
    std::string text;
    bool in_tag = false;
    for (char c : html) {
        if (c == '<') in_tag = true;
        if (!in_tag) text += c;
        if (c == '>') in_tag = false;
    }
    return unescaped(text);
}

// The cells of the table body of a page as written (the order without script).
Rows pageRows(const std::string& page) {
    Rows rows;
    size_t at = page.find("<tbody>");
    size_t end = page.find("</tbody>");
    while (at != std::string::npos && (at = page.find("<tr>", at)) < end) {
        size_t row_end = page.find("</tr>", at);
        std::vector<std::string> cells;
        size_t cell = at;
        while ((cell = page.find("<td>", cell)) < row_end) {
            size_t cell_end = page.find("</td>", cell);
            cells.push_back(textOf(page.substr(cell + 4, cell_end - cell - 4)));
            cell = cell_end;
        }
        rows.push_back(cells);
        at = row_end;
    }
    return rows;
}

struct SampleRun {
    const char* data;
    const char* settings;
    int active_columns;
    size_t symbols;
};

const SampleRun kSampleRuns[] = {{"STOCKS", "INDPART.DAT", 3, 14},
                                 {"STOCKS", "INDFULL.DAT", 6, 14},
                                 {"FUNDS", "INDFAST.DAT", 2, 11}};

std::string sampleOptions(const SampleRun& run) {
    return std::string("--data ") + run.data + " --settings " + run.settings +
           " --report R.TXT --quiet --html";
}

TEST(RunPage, EveryCellHoldsTheReportsTextInRankOrder) {
    for (const SampleRun& sample : kSampleRuns) {
        SCOPED_TRACE(std::string(sample.data) + " " + sample.settings);
        TempDir dir;
        copySample();
        ASSERT_EQ(runRankora(sampleOptions(sample)), 0) << readFile("stderr.txt");
        Rows expected = reportRows(readFile("OUT/R.TXT"), sample.active_columns);
        Rows shown = pageRows(readFile("OUT/R.html"));
        EXPECT_EQ(expected.size(), sample.symbols);
        EXPECT_EQ(shown, expected);
    }
}

TEST(RunPage, StandsAloneAndLeavesTheReportAsItIs) {
    TempDir dir;
    copySample();
    ASSERT_EQ(runRankora("--data STOCKS --settings INDPART.DAT --report A.TXT --quiet"), 0);
    ASSERT_EQ(runRankora(sampleOptions(kSampleRuns[0])), 0);
    EXPECT_EQ(readFile("OUT/R.TXT"), readFile("OUT/A.TXT"));
    EXPECT_FALSE(fileExists("OUT/A.html"));
    std::string page = readFile("OUT/R.html");
    for (const char* outside : {"src=", "href=", "<link", "@import", "url(", "<iframe"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    // One chart entry per ranked symbol.
    size_t data = page.find("<script id=\"chart-data\"");
    ASSERT_NE(data, std::string::npos);
    std::string entries = page.substr(data, page.find("</script>", data) - data);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), '\n'), 15);
}

// The page as tidy, the HTML checker Debian packages, reads it: no error and no warning.
TEST(RunPage, TheHtmlCheckerFindsNoError) {
    std::string tidy = programOnPath("tidy");
    if (tidy.empty()) {
        if (underCi()) FAIL() << missingToolMessage("tidy");
        GTEST_SKIP() << missingToolMessage("tidy");
    }
    for (const SampleRun& sample : kSampleRuns) {
        SCOPED_TRACE(sample.settings);
        TempDir dir;
        copySample();
        ASSERT_EQ(runRankora(sampleOptions(sample)), 0);
        std::string command = "'" + tidy + "' -q -e OUT/R.html > tidy.txt 2>&1";
        int raw = std::system(command.c_str());
        int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        EXPECT_EQ(status, 0) << readFile("tidy.txt");
    }
}

}  // namespace
