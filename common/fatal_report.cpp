#include "common/fatal_report.h"

std::string errorLine(int number) {
    return "ERROR #" + std::to_string(number) + ": " + errorMeaning(number);
}

int reportFatal(ConsoleOut& out, const FatalError& error, const std::string& closing) {
    if (!error.reported) {
        setColour(out, platform::Colour::normal);
        if (out.column != 0) lineEnd(out);
        if (error.number != 0) {
            writeText(out, errorLine(error.number));
            lineEnd(out);
        }
        if (!error.detail.empty()) {
            writeText(out, error.detail);
            lineEnd(out);
        }
        writeText(out, closing);
        lineEnd(out);
    }
    return error.number > 0 && error.number < 256 ? error.number : 1;
}
