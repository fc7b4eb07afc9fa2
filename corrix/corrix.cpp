/*
 * Runs one adjustment from the first question to the closing summary and turns failures into an
 * exit status. runCorrix asks, reads the table, finds the newest row to change, scales in memory
 * and then writes, so a failure up to the scaling comes before any output. runCorrixProgram wraps
 * it and catches what the steps throw.
 */
#include "corrix/corrix.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "common/fatal.h"
#include "common/fatal_report.h"
#include "corrix/adjustment.h"
#include "corrix/dialogue.h"
#include "corrix/failure.h"
#include "corrix/output_csv.h"
#include "corrix/price_table.h"

namespace {

int showFailure(ConsoleOut& out, const FatalError& error, const std::string& output_name) {
    // Ends a half-written line, such as an open question, so that the next lineEnd gives a blank
    // line.
    if (out.column != 0) lineEnd(out);
    lineEnd(out);
    return reportFatal(out, error, "ENDING PROGRAM, " + output_name + " NOT WRITTEN");
}

}  // namespace

void runCorrix(ConsoleOut& out, const std::string& output_name) {
    showIntroduction(out);
    Answers answers = askAnswers(out);
    PriceTable table = readPriceTable(answers.input_file);
    std::optional<size_t> newest = newestAdjustedRow(table, answers.adjustment_date);
    if (!newest) {
        failRun("NO ROW OF " + answers.input_file +
                " LIES BEFORE THE ADJUSTMENT DATE: NOTHING TO ADJUST");
    }
    // The reference stays valid through adjustPrices, which changes rows in place and neither adds
    // nor removes any.
    const PriceRow& factor_row = table.rows[*newest];
    // With a close of 0 or below the question is skipped, and dividendFactor ends the run with its
    // own message.
    if (!isSplit(answers) && factor_row.close > 0) {
        askDividendBelowClose(out, factor_row.date_text, factor_row.close, answers);
    }
    adjustPrices(table, answers);
    writeOutputCsv(table, output_name);
    lineEnd(out);
    writeText(out, "FINISHED");
    lineEnd(out);
    // The rows from the oldest to the newest adjusted one were scaled.
    size_t adjusted = *newest + 1;
    writeText(out, std::to_string(adjusted) + (adjusted == 1 ? " ROW" : " ROWS") + " ADJUSTED, " +
                       table.rows.front().date_text + " TO " + factor_row.date_text +
                       ", WRITTEN TO " + output_name);
    lineEnd(out);
}

int runCorrixProgram(ConsoleOut& out, const std::string& output_name) {
    try {
        runCorrix(out, output_name);
        return 0;
    } catch (const CorrixFailure& failure) {
        int status = showFailure(out, FatalError{0, failure.message}, output_name);
        // An exit status commonly keeps 8 bits, so 256 would arrive as 0 and look like success;
        // numbers outside 1 to 255 use the status from showFailure.
        return failure.number > 0 && failure.number < 256 ? failure.number : status;
    } catch (const FatalError& error) {
        return showFailure(out, error, output_name);
    } catch (const std::bad_alloc&) {
        return showFailure(out, FatalError{kOutOfMemory, "THE PRICE FILE DOES NOT FIT IN MEMORY"},
                           output_name);
    }
}
