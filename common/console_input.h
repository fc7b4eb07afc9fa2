// Reading answers from the console.
#pragma once

#include <string>

#include "common/text_out.h"

// Reads one line (echoed, so the console is at the start of a new line afterwards). When
// the input has ended the program ends with the fatal error 62 (input past end of file).
std::string readAnswer(ConsoleOut& out);
