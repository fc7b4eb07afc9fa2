#include "corrix/corrix.h"

#include <exception>
#include <string>

#include "common/fatal.h"
#include "corrix/adjustment.h"
#include "corrix/dialogue.h"
#include "corrix/failure.h"
#include "corrix/output_csv.h"
#include "corrix/price_table.h"

namespace {

void showFailure(ConsoleOut& out, const std::string& message) {
    if (out.column != 0) lineEnd(out);
    lineEnd(out);
    writeText(out, message);
    lineEnd(out);
    writeText(out, "ENDING PROGRAM, OUTPUT.CSV NOT WRITTEN");
    lineEnd(out);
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
        showFailure(out, failure.message);
    } catch (const FatalError& error) {
        showFailure(out, errorText(error));
    }
    return 1;
}
