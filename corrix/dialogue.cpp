/*
 * Holds the dialogue that fills Answers, from the title screen to the input file name. Numeric
 * questions go through askNumberText, which repeats until the answer is empty or well formed; the
 * readNumber overloads then convert it, and a value out of range ends the run instead of being
 * asked again. An empty answer leaves the item as it was, so the defaults in Answers and the order
 * of the questions matter: the month must be valid before the day is checked, and both before the
 * date number is formed.
 */
#include "corrix/dialogue.h"

#include <string_view>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/console_input.h"
#include "common/fatal.h"
#include "common/number_text.h"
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
    // Done before the prompt appears, so that keys pressed earlier are not taken as the answer to
    // this question.
    out.console->discardKeys();
    writeText(out, "? ");
    return readAnswer(out);
}

// Passes the error number on, which runCorrixProgram uses as the exit status when it lies in 1 to
// 255.
[[noreturn]] void failAnswer(const std::string& answer, const FatalError& error) {
    failRun("THE ANSWER \"" + answer + "\" IS OUT OF RANGE (" + errorText(error) + ")",
            error.number);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns i unchanged when no digit stands there; isWholeNumber relies on this to count digits and
// to detect an empty exponent.
size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// True when the whole text, blanks around it aside, is one number: an optional sign,
// digits with an optional decimal point, and an optional exponent (E or D).
bool isWholeNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t start = i;
    i = skipDigits(text, i);
    size_t digits = i - start;
    if (i < text.size() && text[i] == '.') {
        size_t after_point = i + 1;
        i = skipDigits(text, after_point);
        // Digits on both sides of the point count together, so "5." and ".5" pass while "." alone
        // fails.
        digits += i - after_point;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t end = skipDigits(text, j);
        // An exponent letter needs a digit after it: "1E3" and "1D-2" pass, "1E" and "1E+" do not.
        if (end == j) return false;
        i = end;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Whatever is left over makes the text no number, as in "12A" or "1 2".
    return i == text.size();
}

// An amount may be written with a leading "$": "$1.254" is 1.254.
std::string withoutDollar(const std::string& answer) {
    size_t first = answer.find_first_not_of(' ');
    if (first == std::string::npos || answer[first] != '$') return answer;
    return answer.substr(first + 1);
}

void refuseAnswer(ConsoleOut& out, const std::string& answer) {
    showLine(out, "   \"" + answer + "\" IS NOT A NUMBER; ENTER A NUMBER SUCH AS 2 OR 1.254");
}

// Asks the question until the answer is empty or a number; returns the number text.
std::string askNumberText(ConsoleOut& out, std::string_view question, bool amount) {
    for (;;) {
        writeText(out, question);
        std::string answer = askAfterDiscard(out);
        std::string number = amount ? withoutDollar(answer) : answer;
        // The typed answer is tested for emptiness, not the stripped number: a lone "$" becomes an
        // empty number but is refused. An empty result therefore means that nothing was typed,
        // which the readNumber overloads take as keeping the item.
        if (answer.empty() || isWholeNumber(number)) return number;
        refuseAnswer(out, answer);
    }
}

}  // namespace

// Applies the same test as askNumberText, except that an empty answer is false here.
bool isNumberAnswer(const std::string& answer, bool amount) {
    return isWholeNumber(amount ? withoutDollar(answer) : answer);
}

void readNumber(ConsoleOut& out, std::string_view question, int16_t& item) {
    std::string answer = askNumberText(out, question, false);
    if (answer.empty()) return;
    try {
        // The format check does not limit the size: "40000" gets this far but exceeds 16 bits, and
        // the run ends through failAnswer.
        item = toInt16(numericValue(answer));
    } catch (const FatalError& error) {
        failAnswer(answer, error);
    }
}

void readNumber(ConsoleOut& out, std::string_view question, float& item, bool amount) {
    std::string answer = askNumberText(out, question, amount);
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
    // Clearing the screen does not touch the tracked column; a stale value would make writeText
    // break lines too early.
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

namespace {

constexpr std::string_view kDividendQuestion = "   ENTER DIVIDEND PRICE ";

// A side of the split ratio: 0 or below (an empty first answer leaves 0) is asked again.
void readSide(ConsoleOut& out, std::string_view question, float& side) {
    // A refused value stays in side, so an empty answer after -3 is tested as -3 and refused
    // again.
    for (;;) {
        readNumber(out, question, side, false);
        if (side > 0) return;
        showLine(out, "   A SIDE OF THE RATIO MUST BE ABOVE 0, FOR EXAMPLE 2 OF 2:1");
    }
}

}  // namespace

void askDividendBelowClose(ConsoleOut& out, const std::string& date_text, float close,
                           Answers& answers) {
    // A dividend of 60 on a close of 50 would give the factor -0.2 and turn prices negative, and
    // one equal to the close would make them 0. An empty answer keeps the refused amount, so the
    // loop goes on.
    while (!(answers.dividend_price < close)) {
        showLine(out, "   THE DIVIDEND MUST BE BELOW THE CLOSE OF " + trimmedNumberText(close) +
                          " ON " + date_text + ", THE LAST ROW BEFORE THE ADJUSTMENT DATE");
        readNumber(out, kDividendQuestion, answers.dividend_price, true);
    }
}

Answers askAnswers(ConsoleOut& out) {
    Answers answers;
    readNumber(out, " ENTER ADJUSTMENT TYPE ", answers.adjustment_type);

    lineEnd(out);
    if (isSplit(answers)) {
        showLine(out, " SPLIT RATIO (2:1):");
        readSide(out, "   ENTER LEFT SIDE OF RATIO ", answers.left_side);
        readSide(out, "   ENTER RIGHT SIDE OF RATIO ", answers.right_side);
        answers.price_factor = splitFactor(answers.left_side, answers.right_side);
        lineEnd(out);
        // Gives the reader a default to show; an empty answer then leaves the volume unadjusted.
        answers.volume_flag.assign(1, 'N');
        writeText(out, " SPLIT VOLUME ADJUSTED (Y/N) ");
        readTextWithDefault(out, answers.volume_flag);
    } else {
        showLine(out, " DIVIDEND PRICE ($1.254):");
        // An empty answer leaves 0, which later gives the factor 1 and unchanged prices.
        readNumber(out, kDividendQuestion, answers.dividend_price, true);
    }

    lineEnd(out);
    showLine(out, " ( ALL DATES ADJUSTED ARE LESS THAN 'ADJUSTMENT DATE:' )");
    showLine(out, " ADJUSTMENT DATE:");
    readNumber(out, "   ENTER YEAR (####) ", answers.year);
    for (;;) {
        readNumber(out, "   ENTER MONTH  (##) ", answers.month);
        // A length of 0 marks an invalid month; let through, it would leave the day loop below
        // with no day it could accept.
        if (monthLength(answers.year, answers.month) > 0) break;
        showLine(out, "   THE MONTH MUST BE 1 TO 12");
    }
    for (;;) {
        readNumber(out, "   ENTER DAY    (##) ", answers.day);
        int days = monthLength(answers.year, answers.month);
        if (answers.day >= 1 && answers.day <= days) break;
        showLine(out, "   THE DAY MUST BE 1 TO " + std::to_string(days) + " IN MONTH " +
                          std::to_string(answers.month) + " OF " + std::to_string(answers.year));
    }
    lineEnd(out);
    // rowDateNumber forms the row dates with the same function, so a row dated on the adjustment
    // date compares equal. One day is 1/366, about 0.0027, while singles near 2000 lie about
    // 0.00012 apart, so neighbouring days stay distinct.
    answers.adjustment_date = dateNumberOf(answers.year, answers.month, answers.day);

    lineEnd(out);
    writeText(out, " ENTER INPUT .CSV FILE NAME: ");
    writeText(out, "? ");
    std::string name = readAnswer(out);
    size_t first = name.find_first_not_of(' ');
    size_t last = name.find_last_not_of(' ');
    // For "  IBM.CSV " first is 2 and last is 8, giving 7 characters. An empty or all-blank name
    // has no first position, and substr from npos would throw.
    answers.input_file = first == std::string::npos ? "" : name.substr(first, last - first + 1);
    return answers;
}
