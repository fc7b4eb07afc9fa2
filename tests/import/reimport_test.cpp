// Importing again into a data directory that holds the symbol: unchanged days stay, new ones
// are appended, a rewritten history replaces the old one and is reported with its factor.
#include <gtest/gtest.h>

#include "tests/import/import_support.h"

namespace {

using namespace import_test;

// Each test runs the import program twice in one temporary directory, with a new dl/acme.csv for
// the second run, then checks the printed line and MYDATA/ACME.CSV. The download text is built
// from a stretch of days, with prices before a given date scaled as a source does after a split.
// The parameterized test gets its expected bytes by importing the expected days once into a fresh
// directory, so its cases need not spell out the file's rows.
std::string download(const std::vector<Day>& days, double scale_before = 1, int scaled_until = 0) {
    std::string text = "Date,Open,High,Low,Close,Volume\n";
    for (const Day& d : days) {
        // Year, month and day in one number sort by date: 09/30/2025 gives 20250930. The
        // comparison below is strict, so the day of scaled_until itself keeps its price.
        int key = d.year * 10000 + d.month * 100 + d.day;
        double factor = key < scaled_until ? scale_before : 1;
        auto price = [&](const std::string& p) {
            char out[32];
            std::snprintf(out, sizeof out, "%.2f", std::stod(p) * factor);
            return std::string(out);
        };
        text += isoDate(d) + "," + price(d.open) + "," + price(d.high) + "," + price(d.low) + "," +
                price(d.close) + "," + std::to_string(d.volume) + "\n";
    }
    return text;
}

struct ReimportCase {
    std::string name;
    // Here the count comes before the start; the two pairs below give the start first. Swapping
    // them in a case still compiles.
    size_t first_days;                  // the first download: the first N days
    size_t first_from;                  // ... from this day
    size_t second_from, second_days;    // the second download
    double scale = 1;                   // the second download's factor before day 20
    std::string told;                   // the end of the second import's line
    size_t written_from, written_days;  // the days the file holds afterwards
};

// GoogleTest finds this by its name and shows the case's name instead of the raw bytes of the
// struct.
void PrintTo(const ReimportCase& c, std::ostream* out) {
    *out << c.name;
}

class Reimport : public ::testing::TestWithParam<ReimportCase> {};

TEST_P(Reimport, KeepsAppendsOrReplacesAndSaysSo) {
    const ReimportCase& c = GetParam();
    TempDir dir;
    std::vector<Day> days = history();
    // Days are counted from 0, and from + count must not pass the end of the history.
    auto part = [&](size_t from, size_t count) {
        return std::vector<Day>(days.begin() + long(from), days.begin() + long(from + count));
    };
    const std::string command = std::string(IMPORT_PATH) + " --data MYDATA dl/acme.csv";
    writeFile("dl/acme.csv", download(part(c.first_from, c.first_days)));
    ASSERT_EQ(runIn(dir.path(), command).status, 0);
    const std::string before = readFile("MYDATA/ACME.CSV");

    // Day 20 is the first one left unscaled. With a factor of 0.5, days 0 to 19 are halved, which
    // is why that case tells of changes up to 09/29/2025 and closes before 09/30/2025.
    const Day& split_day = days[20];
    int split_key = split_day.year * 10000 + split_day.month * 100 + split_day.day;
    writeFile("dl/acme.csv", download(part(c.second_from, c.second_days), c.scale, split_key));
    Finished run = runIn(dir.path(), command);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string line = run.out.substr(0, run.out.find('\n'));
    // Only the end of the line is compared. The min keeps the start from wrapping below zero when
    // the line is shorter than the expected text; the whole line is compared then.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), c.told.size())), c.told) << line;

    // The file holds what a first import of the expected days writes.
    TempDir fresh;
    writeFile("dl/acme.csv", download(part(c.written_from, c.written_days), c.scale,
                                      c.scale != 1 ? split_key : 0));
    ASSERT_EQ(runIn(fresh.path(), command).status, 0);
    const std::string expected = readFile("MYDATA/ACME.CSV");
    // The file name is relative, so the current directory must be the first one again before its
    // file is read.
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(readFile("MYDATA/ACME.CSV"), expected);
    if (c.told.find("no new day") != std::string::npos) {
        EXPECT_EQ(expected, before);
    }
}

// In new_days_appended the first download holds days 0 to 24 and the second days 10 to 29, so 25
// to 29 are the five appended and the file ends with days 0 to 29.
INSTANTIATE_TEST_SUITE_P(
    NightlyUpdates, Reimport,
    ::testing::Values(
        ReimportCase{"new_days_appended", 25, 0, 10, 20, 1, "; 5 days appended to MYDATA/ACME.CSV",
                     0, 30},
        ReimportCase{"earlier_and_later_days_added", 20, 5, 0, 30, 1,
                     "; 5 earlier days added, 5 days appended to MYDATA/ACME.CSV", 0, 30},
        ReimportCase{"nothing_changed", 30, 0, 0, 30, 1, "; no new day in MYDATA/ACME.CSV", 0, 30},
        ReimportCase{"split_applied_by_the_source", 28, 0, 0, 30, 0.5,
                     "; past days changed from 09/02/2025 to 09/29/2025: the new history "
                     "replaces the old one in MYDATA/ACME.CSV; closes before 09/30/2025 scaled "
                     "by 0.5000: a 2:1 split",
                     0, 30},
        ReimportCase{"download_got_shorter", 30, 0, 5, 20, 1,
                     "; no new day in MYDATA/ACME.CSV; the download ends on 10/06/2025: 5 later "
                     "days of the file kept",
                     0, 30}),
    [](const auto& info) { return info.param.name; });

// Changed closes that moved by different factors are reported without a factor.
TEST(Reimport, ClosesMovedByDifferentFactorsGiveNoFactor) {
    TempDir dir;
    const std::string command = std::string(IMPORT_PATH) + " --data MYDATA dl/acme.csv";
    writeFile("dl/acme.csv", "Date,Close\n2025-09-02,10\n2025-09-03,20\n2025-09-04,30\n");
    ASSERT_EQ(runIn(dir.path(), command).status, 0);
    // The first close moves by 0.5 and the second by 0.75, so no single factor fits both.
    writeFile("dl/acme.csv", "Date,Close\n2025-09-02,5\n2025-09-03,15\n2025-09-04,30\n");
    Finished run = runIn(dir.path(), command);
    // The line end right after the file name makes the search fail if a factor is reported there.
    EXPECT_NE(run.out.find("; past days changed from 09/02/2025 to 09/03/2025: the new history "
                           "replaces the old one in MYDATA/ACME.CSV\n"),
              std::string::npos)
        << run.out;
    // With only a close in the download, open, high and low take its value and the volume is 0.
    EXPECT_EQ(readFile("MYDATA/ACME.CSV"),
              "09/02/2025,5,5,5,5,0\r\n09/03/2025,15,15,15,15,0\r\n09/04/2025,30,30,30,30,0\r\n");
}

}  // namespace
