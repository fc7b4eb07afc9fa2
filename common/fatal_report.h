// Writing the message of a failure that ends a program.
#pragma once

#include "common/fatal.h"
#include "common/text_out.h"

// Writes "ERROR #" with the number and its meaning, then the detail, on fresh lines in the
// normal colour. Returns the exit status of the program (never 0).
int reportFatal(ConsoleOut& out, const FatalError& error);
