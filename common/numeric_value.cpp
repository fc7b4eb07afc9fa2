#include "common/numeric_value.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/fatal.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

double numericValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        number += text[i++];
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && isDigit(text[i])) {
            number += text[i++];
            ++digits;
        }
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        size_t exponent_digits = 0;
        while (j < text.size() && isDigit(text[j])) {
            exponent += text[j++];
            ++exponent_digits;
        }
        if (exponent_digits > 0) number += exponent;
    }
    double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value)) fatalError(kOverflow, "NUMBER " + std::string(text));
    return value;
}

float toSingle(double value) {
    if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX)) fatalError(kOverflow);
    return static_cast<float>(value);
}

float singleValue(std::string_view text) {
    return toSingle(numericValue(text));
}
