// The screen texts and questions of corrix.
#pragma once

#include <cstdint>
#include <string>

#include "common/text_out.h"
#include "corrix/answers.h"

// Number reader: discards typed-ahead keys, writes "? " and reads a line. A non-empty answer
// replaces the item by the number the answer starts with (0 when it starts with none),
// rounded half to even for the integer. A value beyond the item's range ends the run.
void readNumber(ConsoleOut& out, int16_t& item);
void readNumber(ConsoleOut& out, float& item);

// Text reader: discards typed-ahead keys, writes " [ ", the value, " ] ? " and reads a line;
// a non-empty answer replaces the value as typed.
void readTextWithDefault(ConsoleOut& out, std::string& value);

// Clears the screen and shows the title, the purpose and the adjustment types.
void showIntroduction(ConsoleOut& out);

// Asks the adjustment type, the split ratio and volume flag or the dividend price, the
// adjustment date and the input file name (read as typed without the blanks around it;
// typed-ahead keys are kept for it). A split side of 0 ends the run before the next
// question, and so does an adjustment date whose month gives a product beyond 16 bits.
Answers askAnswers(ConsoleOut& out);
