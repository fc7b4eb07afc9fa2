#include "corrix/dialogue.h"

#include <string_view>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/console_input.h"
#include "common/fatal.h"
#include "common/numeric_value.h"
#include "corrix/adjustment.h"
#include "corrix/dates.h"
#include "corrix/failure.h"

namespace {

void showLine(ConsoleOut& out, std::string_view text) {
    writeText(out, text);
    lineEnd(out);
}

// Discards typed-ahead keys, writes "? " and reads the answer.
std::string askAfterDiscard(ConsoleOut& out) {
    out.console->discardKeys();
    writeText(out, "? ");
    return readAnswer(out);
}

[[noreturn]] void failAnswer(const std::string& answer, const FatalError& error) {
    failRun("THE ANSWER \"" + answer + "\" IS OUT OF RANGE (" + errorText(error) + ")",
            error.number);
}

}  // namespace

void readNumber(ConsoleOut& out, int16_t& item) {
    std::string answer = askAfterDiscard(out);
    if (answer.empty()) return;
    try {
        item = toInt16(numericValue(answer));
    } catch (const FatalError& error) {
        failAnswer(answer, error);
    }
}

void readNumber(ConsoleOut& out, float& item) {
    std::string answer = askAfterDiscard(out);
    if (answer.empty()) return;
    try {
        item = singleValue(answer);
    } catch (const FatalError& error) {
        failAnswer(answer, error);
    }
}

void readTextWithDefault(ConsoleOut& out, std::string& value) {
    out.console->discardKeys();
    writeText(out, " [ ");
    writeText(out, value);
    writeText(out, " ] ");
    writeText(out, "? ");
    std::string answer = readAnswer(out);
    if (!answer.empty()) value = answer;
}

void showIntroduction(ConsoleOut& out) {
    out.console->clearScreen();
    out.column = 0;
    lineEnd(out);
    showLine(out, "  CORRIX v1.05");
    showLine(out, "  21 JUNE 2009");
    lineEnd(out);
    showLine(out, "  SPLIT OR DIVIDEND ADJUST A .CSV FILE USED BY RANKORA & TAVELL");
    showLine(out, "  1. USING LOMMEX, DOWNLOAD A CORRIXED ___.CSV FILE");
    showLine(out, "  2. ADD A MISSING SPLIT OR DIVIDEND TO THE ___.CSV WITH THIS PROGRAM");
    lineEnd(out);
    showLine(out, "  INPUT FILE NAME: ___.CSV");
    showLine(out, "    INCLUDE DIRECTORY IF NEEDED,  DATA\\IBM.CSV");
    showLine(out, "  OUTPUT FILE NAME IS: OUTPUT.CSV");
    lineEnd(out);
    lineEnd(out);
    showLine(out, " ADJUSTMENT TYPE:");
    showLine(out, "   1 = SPLIT");
    showLine(out, "   2 = DIVIDEND");
}

Answers askAnswers(ConsoleOut& out) {
    Answers answers;
    writeText(out, " ENTER ADJUSTMENT TYPE ");
    readNumber(out, answers.adjustment_type);

    lineEnd(out);
    if (isSplit(answers)) {
        showLine(out, " SPLIT RATIO (2:1):");
        writeText(out, "   ENTER LEFT SIDE OF RATIO ");
        readNumber(out, answers.left_side);
        writeText(out, "   ENTER RIGHT SIDE OF RATIO ");
        readNumber(out, answers.right_side);
        answers.price_factor = splitFactor(answers.left_side, answers.right_side);
        lineEnd(out);
        answers.volume_flag.assign(1, 'N');
        writeText(out, " SPLIT VOLUME ADJUSTED (Y/N) ");
        readTextWithDefault(out, answers.volume_flag);
    } else {
        showLine(out, " DIVIDEND PRICE ($1.254):");
        writeText(out, "   ENTER DIVIDEND PRICE ");
        readNumber(out, answers.dividend_price);
    }

    lineEnd(out);
    showLine(out, " ( ALL DATES ADJUSTED ARE LESS THAN 'ADJUSTMENT DATE:' )");
    showLine(out, " ADJUSTMENT DATE:");
    writeText(out, "   ENTER YEAR (####) ");
    readNumber(out, answers.year);
    writeText(out, "   ENTER MONTH  (##) ");
    readNumber(out, answers.month);
    writeText(out, "   ENTER DAY    (##) ");
    readNumber(out, answers.day);
    lineEnd(out);
    try {
        answers.adjustment_date = dateNumberOf(answers.year, answers.month, answers.day);
    } catch (const FatalError& error) {
        failRun("THE ADJUSTMENT DATE (YEAR " + std::to_string(answers.year) + ", MONTH " +
                std::to_string(answers.month) + ", DAY " + std::to_string(answers.day) +
                ") GIVES NO DATE NUMBER (" + errorText(error) + ")");
    }

    lineEnd(out);
    writeText(out, " ENTER INPUT .CSV FILE NAME: ");
    writeText(out, "? ");
    std::string name = readAnswer(out);
    size_t first = name.find_first_not_of(' ');
    size_t last = name.find_last_not_of(' ');
    answers.input_file = first == std::string::npos ? "" : name.substr(first, last - first + 1);
    return answers;
}
