// How corrix reads the rows of a price file: record layout and row dates.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "corrix/dates.h"
#include "corrix/output_csv.h"
#include "corrix/price_table.h"

namespace {

TEST(CorrixInput, OneRecordPerLineWithCleanFields) {
    // A header on the first line, blanks and quotes around fields, an empty field, line ends
    // of every kind (a carriage return alone among them), a final line without a line end
    // and blank lines at the end of the file.
    const std::string contents =
        "Date,Open,High,Low,Close,Volume\r\n"
        " \"06/10/2009\" , 1.5 ,2,3,4,5\r\n"
        "06/11/2009,\"7\",8,9,10,11\n"
        "6/12/2009,1,,3,4,5\r"
        "6/15/2009,1,2,3,4,5\r\n"
        "\r\n"
        "   ";
    PriceTable table = parsePriceTable("IBM.CSV", contents);
    EXPECT_EQ(outputCsvText(table),
              "06/10/2009,1.5,2,3,4,5\r\n06/11/2009,7,8,9,10,11\r\n6/12/2009,1,0,3,4,5\r\n"
              "6/15/2009,1,2,3,4,5\r\n");
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[0].line, 2);
    EXPECT_EQ(table.rows[3].line, 5);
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
