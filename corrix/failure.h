// Failures of a corrix run: a bad answer or a bad input file ends the run with a message
// that says what is wrong and where; OUTPUT.CSV is then left as it was.
#pragma once

#include <string>

#include "common/fatal.h"

// A fault in the answers or in the input file. The message names the file and the line
// when there is one; the number is the error behind it (0 when there is none), which
// becomes the exit status.
struct CorrixFailure {
    std::string message;
    int number = 0;
};

[[noreturn]] void failRun(const std::string& message, int number = 0);

// "ERROR #53: FILE NOT FOUND", followed by ": " and the detail when there is one.
std::string errorText(const FatalError& error);
