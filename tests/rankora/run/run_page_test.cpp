// The run's page (--html): every cell holds the report's own text, the page needs nothing
// beside it, an HTML checker finds no error in it, and in a real browser it loads without a
// script error, sorts, filters and draws each symbol's chart.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/browser.h"
#include "tests/support/sample_dir.h"
#include "tests/support/temp_dir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

int runRankora(const std::string& arguments) {
    std::string command =
        std::string(RANKORA_PATH) + " " + arguments + " < /dev/null > stdout.txt 2> stderr.txt";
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
    static const char* const kTypes[] = {"ROC_W", "MA_W",  "STOC", "MACD%",
                                         "RGR",   "SD RF", "EFF",  "DMI"};
    std::vector<std::string> report = textLines(report_text);
    const size_t types = size_t(42 + 11 * active_columns);
    auto typeAt = [&](size_t i, const char* type) {
        const std::string& line = report[i];
        std::string label = std::string(type) + " ";
        return line.size() > types + label.size() && (line[types] == ' ' || line[types] == '>') &&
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
        cells.push_back(
            trimmed(head.substr(description, at[0] == i ? 34 - description : head.npos)));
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

// The cells of the table body of a page as written (the order without script): their
// texts, or with `classes` their colour classes (r rise, f fall, empty for normal).
Rows pageRows(const std::string& page, bool classes = false) {
    Rows rows;
    size_t at = page.find("<tbody>");
    size_t end = page.find("</tbody>");
    while (at != std::string::npos && (at = page.find("<tr>", at)) < end) {
        size_t row_end = page.find("</tr>", at);
        std::vector<std::string> cells;
        size_t cell = at;
        while ((cell = page.find("<td", cell)) < row_end) {
            size_t content = page.find('>', cell) + 1;
            size_t cell_end = page.find("</td>", cell);
            std::string tag = page.substr(cell, content - cell);
            size_t named = tag.find("class=\"");
            if (classes)
                cells.push_back(named == std::string::npos ? "" : tag.substr(named + 7, 1));
            else
                cells.push_back(textOf(page.substr(content, cell_end - content)));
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

    // The first entry (MCRO, ranked first) holds its last 250 closes and dates: each close
    // as a level from 0 to 4094 between the chart's lowest and highest value.
    std::vector<std::string> entry;
    size_t field = entries.find("[\"") + 2;
    for (int i = 0; i < 5; ++i) {
        size_t end = entries.find('"', field);
        entry.push_back(entries.substr(field, end - field));
        field = end + 3;
    }
    std::vector<std::string> prices = textLines(readFile("STOCKS/MCRO.CSV"));
    ASSERT_GE(prices.size(), 250u);
    ASSERT_EQ(entry[4].size(), 250u);
    ASSERT_EQ(entry[3].size(), 250u * 2 * 5);
    double low = std::stod(entry[1]), high = std::stod(entry[2]);
    const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
    for (size_t i = 0; i < 250; ++i) {
        const std::string& line = prices[prices.size() - 250 + i];
        std::istringstream fields(line);
        std::string close_text;
        for (int f = 0; f < 5; ++f)
            std::getline(fields, close_text, ',');
        double close = std::stod(close_text);
        double level = double(digits.find(entry[3][2 * i]) * 64 + digits.find(entry[3][2 * i + 1]));
        EXPECT_NEAR(low + (high - low) * level / 4094, close, (high - low) / 4094) << line;
    }
    EXPECT_EQ(entry[0].substr(0, 9), "2025-1204") << "the first bar is 12/04/2025";
}

double numberIn(const std::string& text);

// --html alone keeps the dialogue and writes the page of the run beside its report.
TEST(RunPage, HtmlAloneKeepsTheDialogue) {
    TempDir dir;
    copySample();
    writeFile("answers.txt", "\n\n\n\n\n\n3\n");
    std::string command = std::string(RANKORA_PATH) + " --html < answers.txt > stdout.txt 2>&1";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << readFile("stdout.txt");
    EXPECT_TRUE(fileExists("OUT/01010101.TXT"));
    EXPECT_FALSE(fileExists("OUT/01010101.csv"));
    std::string page = readFile("OUT/01010101.html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(pageRows(page).size(), 14u);
}

// The console's roles: a BUY, a LONG stop and a value above its reference rise, a SELL, a
// SHRT stop and a value below it fall, an exact zero stays normal.
TEST(RunPage, CellsTakeTheConsolesColours) {
    TempDir dir;
    copySample();
    ASSERT_EQ(runRankora(sampleOptions(kSampleRuns[0])), 0);
    std::string page = readFile("OUT/R.html");
    Rows texts = pageRows(page);
    Rows classes = pageRows(page, true);
    ASSERT_EQ(texts.size(), classes.size());
    std::map<std::string, int> seen;
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(texts[i].size(), classes[i].size());
        SCOPED_TRACE(texts[i][2]);
        for (int c = 0; c < 3; ++c) {
            const std::string& signal = texts[i][size_t(6 + 3 * c)];
            const std::string& role = classes[i][size_t(6 + 3 * c)];
            std::string word = signal.substr(0, 3);
            EXPECT_EQ(role, word == "BUY" ? "r" : word == "SEL" ? "f" : "") << signal;
            for (size_t value : {size_t(7 + 3 * c), size_t(8 + 3 * c)}) {
                const std::string& text = texts[i][value];
                // "0.0" may be an exact zero (normal) or a small value (rise).
                if (text != "0.0") {
                    EXPECT_EQ(classes[i][value], text[0] == '-' ? "f" : "r") << text;
                }
                ++seen[classes[i][value]];
            }
            ++seen[role];
        }
        const std::string& side = texts[i][15];
        EXPECT_EQ(classes[i][15], side.find("LONG") != std::string::npos ? "r" : "f") << side;
        const std::string& rsi = texts[i][18];
        EXPECT_EQ(classes[i][18], numberIn(rsi) < 50 ? "f" : "r") << rsi;
    }
    EXPECT_GT(seen["r"], 0);
    EXPECT_GT(seen["f"], 0);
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

// What a test driver sees in the browser: it records the visible rows after each step
// (a row's cells joined by tabs) under a line "@step", a line "#chart SYMB POINTS" for each
// symbol's chart, and the script errors of the page.
const char kErrorCatcher[] =
    "<script>window.__errors = []; window.addEventListener('error', function (e) {"
    " window.__errors.push(e.message); });</script>";
const char kDriver[] = R"js(<script>
(function () {
  var observed = [];
  function record(step) {
    observed.push('@' + step);
    document.querySelectorAll('#ranking tbody tr').forEach(function (row) {
      if (!row.hidden)
        observed.push(Array.prototype.map.call(row.cells, function (c) { return c.textContent; }).join('\t'));
    });
  }
  var heads = document.querySelectorAll('#ranking thead tr:last-child th');
  record('start');
  heads[5].click(); record('close');
  heads[5].click(); record('close again');
  heads[8].click(); record('ma_w');
  heads[2].click(); record('symbol');
  var filter = document.getElementById('filter');
  filter.value = 'Energy'; filter.dispatchEvent(new Event('input')); record('filter');
  filter.value = ''; filter.dispatchEvent(new Event('input'));
  document.querySelectorAll('#ranking tbody button[data-c]').forEach(function (button) {
    button.click();
    var lines = document.querySelectorAll('#chart polyline.close');
    var points = lines.length === 1 ? lines[0].getAttribute('points').trim().split(/\s+/).length : -lines.length;
    observed.push('#chart ' + button.textContent + ' ' + points + ' ' + !document.getElementById('chart').hidden);
  });
  observed.push('!errors ' + window.__errors.length + ' ' + window.__errors.join(' | '));
  var pre = document.createElement('pre');
  pre.id = 'observed';
  pre.textContent = observed.join('\n');
  document.body.appendChild(pre);
})();
</script>)js";

// The driver's record out of the DOM chromium dumps: step name to rows, and the rest.
struct Observed {
    std::map<std::string, Rows> steps;
    std::map<std::string, std::string> charts;  // SYMB -> "POINTS SHOWN"
    std::string errors;
};

Observed observedIn(const std::string& dom) {
    Observed observed;
    size_t start = dom.find("<pre id=\"observed\">");
    if (start == std::string::npos) return observed;
    start += std::string("<pre id=\"observed\">").size();
    std::string text = unescaped(dom.substr(start, dom.find("</pre>", start) - start));
    Rows* step = nullptr;
    for (const std::string& line : textLines(text)) {
        if (line.rfind("@", 0) == 0) {
            step = &observed.steps[line.substr(1)];
        } else if (line.rfind("#chart ", 0) == 0) {
            std::istringstream words(line.substr(7));
            std::string symbol, points, shown;
            words >> symbol >> points >> shown;
            observed.charts[symbol] = points + " " + shown;
        } else if (line.rfind("!errors ", 0) == 0) {
            observed.errors = line.substr(8);
        } else if (step != nullptr) {
            std::vector<std::string> cells;
            std::istringstream fields(line);
            std::string cell;
            while (std::getline(fields, cell, '\t'))
                cells.push_back(cell);
            if (!line.empty() && line.back() == '\t') cells.push_back("");
            step->push_back(cells);
        }
    }
    return observed;
}

// The number in a cell as the page sorts it: its digits, sign and point.
double numberIn(const std::string& text) {
    std::string digits;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')
            digits += c;
    return std::strtod(digits.c_str(), nullptr);
}

// The rows sorted as the page must sort them by a column: ascending (numbers as numbers),
// ties in rank order; `descending` reverses the comparison only.
Rows sortedRows(Rows rows, size_t column, bool numeric, bool descending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        if (numeric) {
            double x = numberIn(a[column]), y = numberIn(b[column]);
            return descending ? x > y : x < y;
        }
        std::string x = a[column], y = b[column];
        for (char& c : x)
            c = char(std::tolower(c));
        for (char& c : y)
            c = char(std::tolower(c));
        return descending ? x > y : x < y;
    });
    return rows;
}

// The browser tests: chromium found, or the test skipped (failed under CI); each in a fresh
// working directory with the sample.
class RunPageInBrowser : public ::testing::Test {
  protected:
    void SetUp() override {
        chromium = programOnPath("chromium");
        if (chromium.empty()) {
            if (underCi()) FAIL() << missingToolMessage("chromium");
            GTEST_SKIP() << missingToolMessage("chromium");
        }
        copySample();
    }
    TempDir dir;
    std::string chromium;
};

TEST_F(RunPageInBrowser, LoadsSortsFiltersAndChartsTheSampleRun) {
    const SampleRun& sample = kSampleRuns[0];
    ASSERT_EQ(runRankora(sampleOptions(sample)), 0) << readFile("stderr.txt");
    std::string page = readFile("OUT/R.html");
    std::string driven = page;
    driven.insert(driven.find("<head>") + 6, kErrorCatcher);
    driven.insert(driven.rfind("</body>"), kDriver);
    writeFile("OUT/driven.html", driven);

    BrowserRun run =
        runChromium(chromium, dir.path() + "/profile", {"--dump-dom", fileUrl("OUT/driven.html")});
    ASSERT_EQ(run.status, 0) << run.err;
    Observed observed = observedIn(run.out);
    ASSERT_FALSE(observed.steps.empty()) << run.out.substr(0, 2000) << run.err;
    EXPECT_EQ(observed.errors, "0 ");

    Rows report = reportRows(readFile("OUT/R.TXT"), sample.active_columns);
    ASSERT_EQ(report.size(), sample.symbols);
    EXPECT_EQ(observed.steps["start"], report);
    EXPECT_EQ(observed.steps["close"], sortedRows(report, 5, true, false));
    EXPECT_EQ(observed.steps["close again"], sortedRows(report, 5, true, true));
    EXPECT_EQ(observed.steps["ma_w"], sortedRows(report, 8, true, false));
    EXPECT_EQ(observed.steps["symbol"], sortedRows(report, 2, false, false));
    // The sort moved the rows: the close order is not the rank order.
    EXPECT_NE(observed.steps["close"], report);

    Rows energy;
    for (const auto& row : observed.steps["symbol"]) {
        std::string searched = row[2] + " " + row[3] + " " + row[4];
        if (searched.find("ENERGY") != std::string::npos) energy.push_back(row);
    }
    EXPECT_FALSE(energy.empty());
    EXPECT_LT(energy.size(), report.size());
    EXPECT_EQ(observed.steps["filter"], energy);

    // Each symbol's chart has one point of the close per bar, the last 250 at most.
    ASSERT_EQ(observed.charts.size(), report.size());
    for (const auto& row : report) {
        std::string symb = row[2][0] == '*' ? row[2].substr(1) : row[2];
        size_t bars = textLines(readFile("STOCKS/" + symb + ".CSV")).size();
        EXPECT_EQ(observed.charts[row[2]], std::to_string(std::min<size_t>(bars, 250)) + " true")
            << symb;
    }
}

struct PngFacts {
    bool valid = false;
    uint32_t width = 0, height = 0;
    size_t image_bytes = 0;  // the compressed image data (IDAT chunks)
};

PngFacts pngFacts(const std::string& png) {
    PngFacts facts;
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return facts;
    auto number = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | uint32_t(uint8_t(png[at + i]));
        return value;
    };
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t length = number(at);
        std::string type = png.substr(at + 4, 4);
        if (type == "IHDR" && length >= 8) {
            facts.width = number(at + 8);
            facts.height = number(at + 12);
        }
        if (type == "IDAT") facts.image_bytes += length;
        if (type == "IEND") facts.valid = true;
        at += size_t(length) + 12;
    }
    return facts;
}

// A screenshot of the page with a chart open (#chart=SYMB) holds far more than an empty page
// of the same size: a blank or unstyled shot compresses to a small part of it.
TEST_F(RunPageInBrowser, AScreenshotWithAChartIsNotBlank) {
    ASSERT_EQ(runRankora(sampleOptions(kSampleRuns[0])), 0) << readFile("stderr.txt");
    writeFile("OUT/empty.html",
              "<!DOCTYPE html><html><head><title>empty</title></head>"
              "<body style=\"background:#101214\"></body></html>");
    auto shot = [&](const std::string& url, const std::string& name) {
        BrowserRun run = runChromium(chromium, dir.path() + "/profile-" + name,
                                     {"--window-size=1280,900", "--hide-scrollbars",
                                      "--screenshot=" + dir.path() + "/" + name + ".png", url});
        EXPECT_EQ(run.status, 0) << run.err;
        return pngFacts(readFile(name + ".png"));
    };
    PngFacts page = shot(fileUrl("OUT/R.html") + "#chart=MCRO", "page");
    PngFacts empty = shot(fileUrl("OUT/empty.html"), "empty");
    ASSERT_TRUE(page.valid);
    ASSERT_TRUE(empty.valid);
    EXPECT_EQ(page.width, 1280u);
    EXPECT_EQ(page.height, 900u);
    EXPECT_GT(page.image_bytes, 20 * empty.image_bytes)
        << page.image_bytes << " bytes against " << empty.image_bytes;
}

// A page of 1000 symbols (the sample's price files under 1000 names, six columns) stays far
// under 10 MB and opens and sorts in the headless browser within 2 seconds: the time from
// the start of the navigation to the laid-out table, plus one sort by a number column laid
// out again. The best of three loads counts, so that a busy machine does not decide it.
TEST_F(RunPageInBrowser, AThousandSymbolPageOpensAndSortsWithinTwoSeconds) {
    std::vector<std::string> sources;
    for (const auto& entry : std::filesystem::directory_iterator("STOCKS"))
        sources.push_back(entry.path().string());
    std::sort(sources.begin(), sources.end());
    std::filesystem::create_directory("MANY");
    std::string list;
    for (int i = 0; i < 1000; ++i) {
        std::string symb(1, 'S');
        symb += std::to_string(1000 + i);
        std::string file = "MANY/";
        file += symb;
        file += ".CSV";
        std::filesystem::copy_file(sources[size_t(i) % sources.size()], file);
        list += symb;
        list += ",GENERATED ";
        list += std::to_string(i);
        list += ",GROUP ";
        list += std::to_string(i % 7);
        list += "\r\n";
    }
    writeFile("MANY.LST", list);
    writeFile("SYMDIR.DAT", "1\r\nMANY,MANY.LST,A THOUSAND SYMBOLS\r\nEXIT,NONE,EXIT\r\n");
    ASSERT_EQ(runRankora("--data MANY --settings INDFULL.DAT --report MANY.TXT --quiet --html"), 0)
        << readFile("stderr.txt");
    std::string page = readFile("OUT/MANY.html");
    EXPECT_LT(page.size(), 10u * 1000 * 1000);
    std::string timed = page;
    timed.insert(timed.rfind("</body>"), R"js(<script>
document.body.offsetHeight;
var opened = performance.now();
document.querySelectorAll('#ranking thead tr:last-child th')[5].click();
document.body.offsetHeight;
var pre = document.createElement('pre');
pre.id = 'timing';
pre.textContent = opened.toFixed(0) + ' ' + (performance.now() - opened).toFixed(0) + ' ' +
  document.querySelectorAll('#ranking tbody tr').length;
document.body.appendChild(pre);
</script>)js");
    writeFile("OUT/timed.html", timed);
    double best = 1e9;
    std::string figures;
    for (int attempt = 0; attempt < 3; ++attempt) {
        BrowserRun run = runChromium(chromium, dir.path() + "/profile-" + std::to_string(attempt),
                                     {"--dump-dom", fileUrl("OUT/timed.html")});
        size_t at = run.out.find("<pre id=\"timing\">");
        ASSERT_NE(at, std::string::npos) << run.err;
        std::istringstream numbers(run.out.substr(at + 17));
        double open_ms = 0, sort_ms = 0;
        int rows = 0;
        numbers >> open_ms >> sort_ms >> rows;
        EXPECT_EQ(rows, 1000);
        figures += " open " + std::to_string(int(open_ms)) + " ms + sort " +
                   std::to_string(int(sort_ms)) + " ms;";
        best = std::min(best, open_ms + sort_ms);
    }
    std::cout << "1000 symbols: page " << page.size() << " bytes;" << figures << "\n";
    EXPECT_LT(best, 2000) << figures;
}

}  // namespace
