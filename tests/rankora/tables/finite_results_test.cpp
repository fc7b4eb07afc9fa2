/*
 * Puts a NaN or an infinity into one result of a small report and expects a FatalError with
 * kOverflow, from the check of a symbol's results and from the export. Both tests walk the same
 * table of cases and build a new fixture for each, so a spoiled value cannot reach the next case.
 */
#include "rankora/tables/finite_results.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "common/fatal.h"
#include "rankora/report/export_csv.h"
#include "tests/rankora/report/report_fixture.h"

namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct Case {
    const char* name;
    std::function<void(RunTables&)> spoil;
    const char* detail;  // empty: every result is a number
};

// Only symbol 2 is ever spoiled. The index of a list element becomes the suffix of its reported
// name: bb_pct_prev[6] gives BB_PCT_PREV_6.
const Case kCases[] = {
    {"all numbers", [](RunTables&) {}, ""},
    {"a cell", [](RunTables& t) { t.cells.at(2, 2).rsi_col = kNan; },
     "SYMBOL HUGE, COLUMN 2 RSI: NAN, NOT A NUMBER THAT CAN BE REPORTED"},
    {"a symbol's own result", [](RunTables& t) { t.symbols[2].ts_stop = -kInf; },
     "SYMBOL HUGE, TS_STOP: -INF, NOT A NUMBER THAT CAN BE REPORTED"},
    {"a list of results", [](RunTables& t) { t.symbols[2].bb_pct_prev[6] = kInf; },
     "SYMBOL HUGE, BB_PCT_PREV_6: INF, NOT A NUMBER THAT CAN BE REPORTED"},
    {"a date", [](RunTables& t) { t.symbols[2].ll_date = double(kNan); },
     "SYMBOL HUGE, LL_DATE: NAN, NOT A NUMBER THAT CAN BE REPORTED"},
};

ReportFixture twoSymbols() {
    ReportFixture f = makeReportFixture(3, 2, 2);
    addSymbol(f, 1, "GOOD", "FUND", "GROWTH");
    addSymbol(f, 2, "HUGE", "FUND", "GROWTH");
    f.tables.symbols[1].sort_index = 2;
    f.tables.symbols[2].sort_index = 1;
    f.run.sym = 3;
    return f;
}

// The check at the store names the symbol, the column and the value.
TEST(FiniteResults, ANanOrAnInfinityIsRefusedWhenStored) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ReportFixture f = twoSymbols();
        c.spoil(f.tables);
        // Symbol 1 holds numbers in every case, so its check must pass even while symbol 2 is bad.
        EXPECT_NO_THROW(requireFiniteResults(f.tables, 1, 3));
        try {
            requireFiniteResults(f.tables, 2, 3);
            // Reached only when nothing was thrown, which fits just the case with an empty detail.
            EXPECT_STREQ(c.detail, "");
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, kOverflow);
            EXPECT_EQ(e.detail, c.detail);
        }
    }
}

// The export applies the report's rule too: it never writes nan or inf.
TEST(FiniteResults, TheExportNeverWritesANanOrAnInfinity) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ReportFixture f = twoSymbols();
        c.spoil(f.tables);
        bool refused = false;
        try {
            exportText(f.run, f.settings, f.tables);
        } catch (const FatalError& e) {
            refused = e.number == kOverflow;
        }
        // As a std::string the detail is compared by its text; two char pointers would compare
        // addresses.
        EXPECT_EQ(refused, std::string(c.detail) != "");
    }
}

}  // namespace
