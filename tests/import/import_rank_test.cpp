// Downloads in the shapes price sources deliver, imported and then ranked: each gives the same
// report as the same days written by hand in the price file format, or it is refused with its
// reason and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/import/import_support.h"

namespace {

using namespace import_test;

using Days = std::vector<Day>;

// Joins the fields as they are, with the separator between them and a bare LF at the end. It adds
// no quotes, so a field that contains the separator would split in two: callers quote for
// themselves or choose another separator.
std::string csvLine(const std::vector<std::string>& fields, char separator = ',') {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : std::string(1, separator)) + fields[i];
    return line + "\n";
}

// Half of a price written with two decimals, exact in decimals ("24.57" gives "12.285").
std::string half(const std::string& price) {
    // Rounds to whole cents, since 24.57 * 100 in binary floating point can fall just beside 2457
    // and a plain conversion to long would then cut it to 2456.
    long cents = std::lround(std::stod(price) * 100);
    // Half of a cent is five thousandths, so integers suffice from here: 2457 * 5 = 12285 prints
    // as 12.285. The %03ld keeps inner zeros: 24.10 gives 12050 and so 12.050, not 12.50. Prices
    // must not be negative, or the remainder would print a second sign.
    long thousandths = cents * 5;
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%03ld", thousandths / 1000, thousandths % 1000);
    return text;
}

std::string withDecimalComma(std::string price) {
    std::replace(price.begin(), price.end(), '.', ',');
    return price;
}

// Adj Close is half the Close, far enough off that a mix-up of the two columns changes the prices.
// The same text serves a plain import, which must ignore the column, and one with --adjusted,
// which must apply it.
std::string adjCloseShape(const Days& days) {
    std::string text = "Date,Open,High,Low,Close,Adj Close,Volume\n";
    for (const Day& d : days)
        text += csvLine(
            {isoDate(d), d.open, d.high, d.low, d.close, half(d.close), std::to_string(d.volume)});
    return text;
}

// What --adjusted has to give for adjCloseShape: all four prices scaled by Adj Close / Close =
// 0.5, the volume as it was. The parameter is a copy, so the caller's days stay unchanged.
Days halved(Days days) {
    for (Day& d : days)
        for (std::string* price : {&d.open, &d.high, &d.low, &d.close})
            *price = half(*price);
    return days;
}

// The days as the import completes a file without open, high, low and volume.
Days closesOnly(Days days) {
    for (Day& d : days) {
        d.open = d.high = d.low = d.close;
        d.volume = 0;
    }
    return days;
}

// Keeps 17 of the 30 days in their order: 2 to 12 September and 1 to 10 October. It shapes both
// the ambiguous download and the days expected from it, so the two cannot drift apart.
Days daysUpTo12(Days days) {
    days.erase(std::remove_if(days.begin(), days.end(), [](const Day& d) { return d.day > 12; }),
               days.end());
    return days;
}

// The days up to the 12th of each month as MM/DD/YYYY: nothing tells the day from the month.
std::string ambiguousDates(const Days& days) {
    std::string text = "Date,Open,High,Low,Close,Volume\n";
    for (const Day& d : daysUpTo12(days))
        text += csvLine({two(d.month) + "/" + two(d.day) + "/" + std::to_string(d.year), d.open,
                         d.high, d.low, d.close, std::to_string(d.volume)});
    return text;
}

// One download shape and its outcome. An empty expected function marks a refusal: the test then
// looks for the refusal text and never ranks, while for an accepted file refusal is not read.
struct ImportCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    std::function<std::string(const Days&)> download;
    // Goes unquoted into the shell command, so several options may be given, separated by spaces.
    std::string options;
    std::function<Days(const Days&)> expected;  // the days written by hand
    int status = 0;
    std::string refusal;  // the reason named for a refused file
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// A new shape needs just an entry here; the test below handles accepted and refused files alike.
const std::vector<ImportCase>& cases() {
    static const std::vector<ImportCase> kCases = {
        {"header_iso_dates_adj_close", adjCloseShape, "", [](const Days& d) { return d; }, 0, ""},
        {"adjusted_by_adj_close", adjCloseShape, "--adjusted", halved, 0, ""},
        {"newest_first",
         [](const Days& days) {
             // The header is in lower case and ends in CR LF while the rows from csvLine end in
             // LF, so the import must accept either case and mixed line ends besides the reversed
             // order.
             std::string text = "date,open,high,low,close,volume\r\n";
             for (auto d = days.rbegin(); d != days.rend(); ++d)
                 text += csvLine(
                     {isoDate(*d), d->open, d->high, d->low, d->close, std::to_string(d->volume)});
             return text;
         },
         "", [](const Days& d) { return d; }, 0, ""},
        {"semicolon_day_month_year_decimal_comma",
         [](const Days& days) {
             // The semicolon is needed here: with commas between the fields, 23,98 would read as
             // two of them. The first row starts 02.09.2025;23,98;24,27.
             std::string text = "Date;Open;High;Low;Close;Volume\n";
             for (const Day& d : days)
                 text += csvLine(
                     {dottedDate(d), withDecimalComma(d.open), withDecimalComma(d.high),
                      withDecimalComma(d.low), withDecimalComma(d.close), std::to_string(d.volume)},
                     ';');
             return text;
         },
         "", [](const Days& d) { return d; }, 0, ""},
        {"close_only",
         [](const Days& days) {
             std::string text = "Date,Close\n";
             for (const Day& d : days)
                 text += csvLine({isoDate(d), d.close});
             return text;
         },
         "", closesOnly, 0, ""},
        {"null_nan_and_empty_rows",
         [](const Days& days) {
             // The rows without prices stand before, between and after good ones. All carry dates
             // that are not in the history, so a row wrongly kept would add a day and could change
             // the report.
             std::string text =
                 "Date,Open,High,Low,Close,Adj Close,Volume\n"
                 "2025-09-01,null,null,null,null,null,null\n";
             for (const Day& d : days) {
                 text += csvLine({isoDate(d), d.open, d.high, d.low, d.close, d.close,
                                  std::to_string(d.volume)});
                 if (d.day == 12) text += "2025-09-13,NaN,NaN,NaN,NaN,NaN,0\n";
                 // Day 3 occurs in September and in October, so this row with its empty High comes
                 // twice, the first time out of date order; both must be left out.
                 if (d.day == 3) text += "2025-10-04,28.60,,28.47,29.02,29.02,787200\n";
             }
             return text;
         },
         "", [](const Days& d) { return d; }, 0, ""},
        {"quoted_fields",
         [](const Days& days) {
             std::string text = "\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\n";
             // The quotes are put on here because csvLine adds none. Numbers are quoted like the
             // date, so they must be stripped before a field is read as a number.
             for (const Day& d : days)
                 text += csvLine({"\"" + isoDate(d) + "\"", "\"" + d.open + "\"",
                                  "\"" + d.high + "\"", "\"" + d.low + "\"", "\"" + d.close + "\"",
                                  "\"" + std::to_string(d.volume) + "\""});
             return text;
         },
         "", [](const Days& d) { return d; }, 0, ""},
        {"a_day_twice_keeps_the_later_line",
         [](const Days& days) {
             std::string text = "Date,Open,High,Low,Close,Volume\n";
             for (const Day& d : days) {
                 // The false line comes first and the real one for 15 September follows. Were the
                 // earlier line kept, that day would have prices of 1 and the report would differ.
                 if (d.day == 15) text += csvLine({isoDate(d), "1", "1", "1", "1", "1"});
                 text += csvLine(
                     {isoDate(d), d.open, d.high, d.low, d.close, std::to_string(d.volume)});
             }
             return text;
         },
         "", [](const Days& d) { return d; }, 0, ""},
        {"time_part",
         [](const Days& days) {
             std::string text = "Date,Open,High,Low,Close,Volume\n";
             // Odd days get a blank and midnight, even days a T and a zone mark: 2025-09-03
             // 00:00:00 but 2025-09-02T16:00:00Z. The time must be dropped without moving the
             // date.
             for (const Day& d : days)
                 text += csvLine({isoDate(d) + (d.day % 2 ? " 00:00:00" : "T16:00:00Z"), d.open,
                                  d.high, d.low, d.close, std::to_string(d.volume)});
             return text;
         },
         "", [](const Days& d) { return d; }, 0, ""},
        {"tab_separated_yyyymmdd_columns_in_another_order",
         [](const Days& days) {
             std::string text = "VOLUME\tdate\tClose\tOPEN\tlow\tHigh\n";
             // The date is put together as a number: 2025 * 10000 + 9 * 100 + 2 = 20250902. The
             // order of the fields must match the header above, as the import finds its columns by
             // name.
             for (const Day& d : days)
                 text += csvLine({std::to_string(d.volume),
                                  std::to_string(d.year * 10000 + d.month * 100 + d.day), d.close,
                                  d.open, d.low, d.high},
                                 '\t');
             return text;
         },
         "", [](const Days& d) { return d; }, 0, ""},
        {"byte_order_mark_and_carriage_returns_alone",
         [](const Days& days) {
             std::string text = adjCloseShape(days);
             // Every LF becomes a lone CR, so a reader that splits at LF would see one single
             // line. The three bytes put in front next are the UTF-8 byte order mark, which must
             // not become part of the name Date.
             std::replace(text.begin(), text.end(), '\n', '\r');
             return "\xEF\xBB\xBF" + text;
         },
         "", [](const Days& d) { return d; }, 0, ""},
        {"no_header_price_file_columns", [](const Days& days) { return handWritten(days); }, "",
         [](const Days& d) { return d; }, 0, ""},
        {"ambiguous_day_month_refused", ambiguousDates, "", nullptr, 1,
         "the day-month order cannot be told from the dates"},
        {"ambiguous_day_month_with_month_first", ambiguousDates, "--month-first", daysUpTo12, 0,
         ""},
        {"month_first_that_the_dates_contradict_refused",
         [](const Days& days) {
             // Day before month against the option: 15/09/2025 has no month 15, so the whole file
             // is refused, although 02/09/2025 alone could be read month first.
             std::string text = "Date,Open,High,Low,Close,Volume\n";
             for (const Day& d : days)
                 text += csvLine({two(d.day) + "/" + two(d.month) + "/" + std::to_string(d.year),
                                  d.open, d.high, d.low, d.close, std::to_string(d.volume)});
             return text;
         },
         "--month-first", nullptr, 1, "--month-first does not fit dates with a day above 12 first"},
        {"day_first_found_in_the_dates",
         [](const Days& days) {
             // Without an option, dates such as 15/9/2025 settle the order for the whole file, so
             // 2/9/2025 is 2 September and not 9 February.
             std::string text = "Date,Open,High,Low,Close,Volume\n";
             for (const Day& d : days)
                 text += csvLine({std::to_string(d.day) + "/" + std::to_string(d.month) + "/" +
                                      std::to_string(d.year),
                                  d.open, d.high, d.low, d.close, std::to_string(d.volume)});
             return text;
         },
         "", [](const Days& d) { return d; }, 0, ""},
        {"adjusted_without_adj_close_refused", [](const Days& days) { return handWritten(days); },
         "--adjusted", nullptr, 1, "--adjusted needs an Adj Close column"},
        {"no_date_column_refused",
         [](const Days&) { return std::string("Time,Open,High,Low,Close\n1,2,3,4,5\n"); }, "",
         nullptr, 1, "the header names no Date column"},
    };
    return kCases;
}

// GoogleTest finds this by the argument's namespace and prints the case's name in its messages,
// instead of the bytes of the struct.
void PrintTo(const ImportCase& c, std::ostream* out) {
    *out << c.name;
}

class ImportAndRank : public ::testing::TestWithParam<ImportCase> {};

// Two working directories start out alike. One gets its prices through the import, the other from
// handWritten, and the same ranking runs in both; comparing reports rather than price files leaves
// room for different spellings of a date or price.
TEST_P(ImportAndRank, GivesTheReportOfTheSameDaysWrittenByHandOrTheRefusal) {
    const ImportCase& c = GetParam();
    TempDir dir;
    const std::string imported = dir.path() + "/imported", by_hand = dir.path() + "/by_hand";
    makeWorkDirectory(imported);
    makeWorkDirectory(by_hand);
    writeFile(dir.path() + "/downloads/acme.csv", c.download(history()));

    // The command runs inside the imported directory, hence the path through its parent. --list
    // names the list that makeWorkDirectory filled, so ACME already has an entry when the import
    // starts.
    Finished run = runIn(imported, std::string(IMPORT_PATH) + " --data MYDATA --list MYLIST.LST " +
                                       c.options + " ../downloads/acme.csv");
    ASSERT_EQ(run.status, c.status) << run.out;
    if (!c.expected) {
        EXPECT_NE(run.out.find("../downloads/acme.csv: not imported: " + c.refusal),
                  std::string::npos)
            << run.out;
        // A refusal must leave no price file behind and the list as it was.
        EXPECT_FALSE(fileExists(imported + "/MYDATA/ACME.CSV"));
        EXPECT_EQ(readFile(imported + "/MYLIST.LST"), "ACME,ACME TOOLS,INDUSTRIAL\r\n");
        return;
    }
    EXPECT_EQ(run.out.find("ACME (../downloads/acme.csv): "), 0u) << run.out;
    // The existing entry keeps its description and category; it is not replaced by the
    // ACME,ACME,ACME that a new symbol would get.
    EXPECT_EQ(readFile(imported + "/MYLIST.LST"), "ACME,ACME TOOLS,INDUSTRIAL\r\n");
    writeFile(by_hand + "/MYDATA/ACME.CSV", handWritten(c.expected(history())));
    std::string expected = rankedReport(by_hand);
    // rankedReport returns a message, not an error, when rankora fails. Two equal failures would
    // pass the comparison below, so the expected report must first show that ACME was ranked.
    ASSERT_NE(expected.find(" ACME "), std::string::npos) << expected;
    EXPECT_EQ(rankedReport(imported), expected);
}

INSTANTIATE_TEST_SUITE_P(Downloads, ImportAndRank, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// What the line of a file tells: rows read and written, the rows left out by reason with the
// first line of each, the date range.
TEST(ImportSummary, NamesTheRowsLeftOutWithTheirFirstLines) {
    TempDir dir;
    writeFile("dl/acme.csv",
              "Date,Open,High,Low,Close,Volume\n"
              "2025-10-13,29.33,29.62,29.24,29.51,1005900\n"
              "2025-10-10,null,null,null,null,null\n"
              "2025-10-10,29.08,29.64,28.71,29.37,1223200\n"
              "2025-10-09,29.47,29.53,29.03,29.12,1095100\n"
              "2025-10-09,29.47,29.53,29.03,29.12,1095100\n"
              "10/08/2025x,1,2,3,4,5\n"
              "2025-10-07,n/a,29.30,28.98,29.23,776700\n"
              "2025-10-06,28.60,29.18,28.47,abc,787200\n");
    Finished run = runIn(dir.path(), std::string(IMPORT_PATH) + " --data MYDATA dl");
    // Rows left out do not make the import fail as long as the file itself goes in.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "ACME (dl/acme.csv): 8 rows read (newest first), 3 written, 10/09/2025 to "
              "10/13/2025; left out: 1 unreadable date (line 7), 2 missing value (first at line "
              "3), 1 not a number (line 9), 1 day twice (line 6); new file MYDATA/ACME.CSV\n"
              "MYDATA.LST: symbol list updated\n");
    // Written oldest first although the download was newest first.
    EXPECT_EQ(readFile("MYDATA/ACME.CSV"),
              "10/09/2025,29.47,29.53,29.03,29.12,1095100\r\n"
              "10/10/2025,29.08,29.64,28.71,29.37,1223200\r\n"
              "10/13/2025,29.33,29.62,29.24,29.51,1005900\r\n");
}

}  // namespace
