// The report formed a stretch of groups at a time on several threads is the report formed by
// one: the marks and counts of old symbols and of symbols without a signal, the rank percent,
// the marker and period lines that alternate, and the legend's counts after the last group.
// A value that cannot be written fails as it does for one thread: the first one in rank order.
#include "rankora/run/report_ahead.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/fatal.h"
#include "rankora/report/report_writer.h"
#include "tests/rankora/report/report_fixture.h"

namespace {

// 40 symbols in reverse rank order; every third one is old, every fifth has no signal text.
ReportFixture manySymbols() {
    const int16_t count = 40;
    ReportFixture f = makeReportFixture(3, 2, count);
    for (int16_t s = 1; s <= count; ++s) {
        std::string number = std::to_string(s);
        std::string symb = "S", description = "FUND ";
        symb += number;
        description += number;
        addSymbol(f, s, symb, description, "GROWTH");
        f.tables.symbol_text.at(s, 4) = s % 5 == 0 ? "" : "BUY";
        f.tables.symbols[s].sort_index = int16_t(count + 1 - s);
        f.tables.cells.at(s, 1).roc_w = float(s) * 1.25f;
        f.tables.cells.at(s, 2).ma_w = float(s) / 3.0f;
    }
    for (int16_t s = 1; s <= count; s += 3)
        f.tables.sym_last_date[s] = f.run.latest_date - 1;
    f.run.sym = int16_t(count + 1);
    return f;
}

std::string failureOf(const ReportFixture& f, int jobs) {
    ReportOut out;
    try {
        if (jobs == 0)
            writeReport(out, f.run, f.settings, f.tables);
        else
            writeReportAhead(out, f.run, f.settings, f.tables, jobs);
    } catch (const FatalError& error) {
        return std::to_string(error.number) + " " + error.detail;
    }
    return "no failure";
}

TEST(ReportAhead, EveryJobCountWritesTheBytesOfOneThread) {
    ReportFixture f = manySymbols();
    ReportOut one;
    writeReport(one, f.run, f.settings, f.tables);
    for (int jobs : {1, 2, 3, 8, 64}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        ReportOut out;
        writeReportAhead(out, f.run, f.settings, f.tables, jobs);
        EXPECT_EQ(out.text, one.text);
        EXPECT_EQ(out.column, one.column);
    }
}

TEST(ReportAhead, TheFirstValueThatCannotBeWrittenFailsInRankOrder) {
    ReportFixture f = manySymbols();
    // Ranked 31st and 7th: slots 10 and 34.
    f.tables.cells.at(10, 2).ma_w = std::numeric_limits<float>::infinity();
    f.tables.cells.at(34, 1).roc_w = std::numeric_limits<float>::quiet_NaN();
    const std::string one = failureOf(f, 0);
    ASSERT_NE(one.find("REPORT OF SYMBOL S34"), std::string::npos) << one;
    for (int jobs : {2, 3, 8})
        EXPECT_EQ(failureOf(f, jobs), one) << "jobs " << jobs;
}

}  // namespace
