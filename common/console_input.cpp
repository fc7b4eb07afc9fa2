/*
 * Gets an answer through the output's own console and keeps its column in step.
 */
#include "common/console_input.h"

#include "common/fatal.h"

std::string readAnswer(ConsoleOut& out) {
    std::optional<std::string> line = out.console->readLine();
    // Set before the test, so it holds even when the error is thrown.
    out.column = 0;
    if (!line) fatalError(kInputPastEnd, "THE INPUT ENDED WHILE AN ANSWER WAS AWAITED");
    return *line;
}
