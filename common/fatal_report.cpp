#include "common/fatal_report.h"

#include <string>

int reportFatal(ConsoleOut& out, const FatalError& error) {
    if (!error.reported) {
        setColour(out, platform::Colour::normal);
        if (out.column != 0) lineEnd(out);
        if (error.number != 0) {
            writeText(out,
                      "ERROR #" + std::to_string(error.number) + ": " + errorMeaning(error.number));
            lineEnd(out);
        }
        if (!error.detail.empty()) {
            writeText(out, error.detail);
            lineEnd(out);
        }
        writeText(out, "ENDING PROGRAM");
        lineEnd(out);
    }
    return error.number > 0 && error.number < 256 ? error.number : 1;
}
