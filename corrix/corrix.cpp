#include "corrix/corrix.h"

#include <exception>
#include <string>

#include "common/fatal.h"
#include "common/fatal_report.h"
#include "corrix/adjustment.h"
#include "corrix/dialogue.h"
#include "corrix/failure.h"
#include "corrix/output_csv.h"
#include "corrix/price_table.h"

namespace {

int showFailure(ConsoleOut& out, const FatalError& error) {
    if (out.column != 0) lineEnd(out);
    lineEnd(out);
    reportFatal(out, error, "ENDING PROGRAM, OUTPUT.CSV NOT WRITTEN");
    return 1;
}

}  // namespace

void runCorrix(ConsoleOut& out) {
    showIntroduction(out);
    Answers answers = askAnswers(out);
    PriceTable table = readPriceTable(answers.input_file);
    adjustPrices(table, answers);
    writeOutputCsv(table);
    lineEnd(out);
    writeText(out, "FINISHED");
    lineEnd(out);
}

int runCorrixProgram(ConsoleOut& out) {
    try {
        runCorrix(out);
        return 0;
    } catch (const CorrixFailure& failure) {
        return showFailure(out, FatalError{0, failure.message});
    } catch (const FatalError& error) {
        return showFailure(out, error);
    }
}
