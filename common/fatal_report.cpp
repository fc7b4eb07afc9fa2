/*
 * Turns a fatal error into console lines and an exit status; an error already marked as reported
 * writes nothing and yields only the status.
 */
#include "common/fatal_report.h"

std::string errorLine(int number) {
    return "ERROR #" + std::to_string(number) + ": " + errorMeaning(number);
}

int reportFatal(ConsoleOut& out, const FatalError& error, const std::string& closing) {
    if (!error.reported) {
        setColour(out, platform::Colour::normal);
        // An unfinished line is ended first, so the error starts at column 0.
        if (out.column != 0) lineEnd(out);
        if (error.number != 0) {
            writeText(out, errorLine(error.number));
            lineEnd(out);
        }
        // A detail of several lines is written line by line.
        size_t start = 0;
        while (start < error.detail.size()) {
            size_t end = error.detail.find('\n', start);
            if (end == std::string::npos) end = error.detail.size();
            writeText(out, std::string_view(error.detail).substr(start, end - start));
            lineEnd(out);
            start = end + 1;
        }
        writeText(out, closing);
        lineEnd(out);
    }
    // Zero, negative numbers and numbers above 255 become 1: error 62 exits with 62, error 300
    // with 1.
    return error.number > 0 && error.number < 256 ? error.number : 1;
}
