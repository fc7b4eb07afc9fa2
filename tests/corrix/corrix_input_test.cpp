// How corrix reads the rows of a price file: record layout and row dates.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "corrix/dates.h"
#include "corrix/output_csv.h"
#include "corrix/price_table.h"

namespace {

TEST(CorrixInput, OneRecordPerLineWithCleanFieldsAndExtraFieldsIgnored) {
    // A header on the first line, blanks and quotes around fields, fields after the sixth,
    // a final line without a line end and blank lines at the end of the file.
    const std::string contents =
        "Date,Open,High,Low,Close,Volume,OI\r\n"
        " \"06/10/2009\" , 1.5 ,2,3,4,5,99,extra\r\n"
        "06/11/2009,\"7\",8,9,10,11\n"
        "6/12/2009,1,2,3,4,5\r\n"
        "\r\n"
        "   ";
    PriceTable table = parsePriceTable("IBM.CSV", contents);
    EXPECT_EQ(outputCsvText(table),
              "06/10/2009,1.5,2,3,4,5\r\n06/11/2009,7,8,9,10,11\r\n6/12/2009,1,2,3,4,5\r\n");
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].line, 2);
    EXPECT_EQ(table.rows[2].line, 4);
}

TEST(CorrixInput, RowDateNeedsMonthDayAndYear) {
    const float jan5 = float(2009 + 5.0 / 366);
    struct Case {
        const char* text;
        std::optional<float> number;
    };
    const Case cases[] = {
        {"1/5/2009", jan5},   {"01-05-2009", jan5},       {"1-5/2009", jan5},
        {" 1/ 5/2009", jan5}, {"01/05/2009 10:30", jan5}, {"20090105", {}},
        {"1/5", {}},          {"1/5/2009/1", {}},         {"1//2009", {}},
        {"a/5/2009", {}},     {"13/5/2009", {}},          {"0/5/2009", {}},
        {"1/32/2009", {}},    {"1/5/99999", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowDateNumber(c.text), c.number) << c.text;
    }
    // Leap years by the year divisible by 4; the last day of 2008 stays below 1 January.
    EXPECT_EQ(rowDateNumber("12/31/2008"), 2009.0f);
    EXPECT_LT(*rowDateNumber("12/31/2008"), *rowDateNumber("1/1/2009"));
}

}  // namespace
