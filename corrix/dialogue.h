// The screen texts and questions of corrix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_out.h"
#include "corrix/answers.h"

// Number reader: writes the question, discards typed-ahead keys, writes "? " and reads a
// line. A non-empty answer replaces the item by its number, rounded half to even for the
// integer; an answer that is not a number is refused with a message and the question is
// asked again. An amount may carry a leading "$". A value beyond the item's range ends the
// run.
void readNumber(ConsoleOut& out, std::string_view question, int16_t& item);
void readNumber(ConsoleOut& out, std::string_view question, float& item, bool amount);

// True when the answer, blanks around it aside, is one number as the number reader takes it
// (an amount may carry a leading "$").
bool isNumberAnswer(const std::string& answer, bool amount);

// Text reader: discards typed-ahead keys, writes " [ ", the value, " ] ? " and reads a line;
// a non-empty answer replaces the value as typed.
void readTextWithDefault(ConsoleOut& out, std::string& value);

// Clears the screen and shows the title, the purpose and the adjustment types.
void showIntroduction(ConsoleOut& out);

// Asks the adjustment type, the split ratio and volume flag or the dividend price, the
// adjustment date and the input file name (read as typed without the blanks around it;
// typed-ahead keys are kept for it). A split side of 0 or below, a month that is not 1 to 12
// and a day its month does not have are asked again; a ratio that gives no price factor ends
// the run before the next question.
Answers askAnswers(ConsoleOut& out);

// While the dividend is not below the close it is taken from (the last row before the
// adjustment date, dated date_text), says so and asks the dividend again.
void askDividendBelowClose(ConsoleOut& out, const std::string& date_text, float close,
                           Answers& answers);
