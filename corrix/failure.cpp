/*
 * Throws the failures that runCorrixProgram catches, and words a FatalError for their messages.
 */
#include "corrix/failure.h"

#include "common/fatal_report.h"

void failRun(const std::string& message, int number) {
    throw CorrixFailure{message, number};
}

std::string errorText(const FatalError& error) {
    std::string text = errorLine(error.number);
    if (!error.detail.empty()) text += ": " + error.detail;
    return text;
}
