#include "corrix/failure.h"

void failRun(const std::string& message) {
    throw CorrixFailure{message};
}

std::string errorText(const FatalError& error) {
    std::string text = "ERROR #" + std::to_string(error.number) + " " + errorMeaning(error.number);
    if (!error.detail.empty()) text += ": " + error.detail;
    return text;
}
