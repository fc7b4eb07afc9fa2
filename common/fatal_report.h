// Writing the message of a failure that ends a program.
#pragma once

#include <string>

#include "common/fatal.h"
#include "common/text_out.h"

// "ERROR #62: INPUT PAST END OF FILE".
std::string errorLine(int number);

// Writes the error line (when the failure has a number), the detail and the closing line,
// each on a line of its own, in the normal colour. Returns the exit status of the program
// (never 0).
int reportFatal(ConsoleOut& out, const FatalError& error,
                const std::string& closing = "ENDING PROGRAM");
