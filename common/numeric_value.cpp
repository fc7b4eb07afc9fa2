#include "common/numeric_value.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/fatal.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

namespace {

// The number as its characters are gathered (sign, digits, point, exponent) and converted
// with strtod; for the forms the direct conversion does not take.
double gatheredValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    while (i < text.size() && isDigit(text[i]))
        number += text[i++];
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && isDigit(text[i]))
            number += text[i++];
    }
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
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace

namespace {

// The number the text starts with, as numericValue gives it; `end` is set to the index after
// the number, or to where the number would start (after the blanks) when there is none.
[[gnu::always_inline]] inline double leadingNumber(std::string_view text, size_t& end) {
    // The extent of the number is found in place; std::from_chars converts it to the nearest
    // double as strtod does. A "+" sign is passed over, and an exponent written with D, or a
    // number the conversion does not take whole, goes the way of gatheredValue.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const size_t after_blanks = i;
    size_t start = i;  // at a "-", which the conversion reads as part of the number
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '+') start = i + 1;
        ++i;
    }
    // The digits are gathered into an integer as they are passed, while there are at most 18.
    size_t digits = 0;
    int decimals = 0;
    int64_t whole = 0;
    while (i < text.size() && isDigit(text[i])) {
        if (digits < 18) whole = whole * 10 + (text[i] - '0');
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            if (digits < 18) whole = whole * 10 + (text[i] - '0');
            ++i;
            ++digits;
            ++decimals;
        }
    }
    if (digits == 0) {
        end = after_blanks;
        return 0;
    }
    bool direct = true;
    bool has_exponent = false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t exponent_digits = 0;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
            ++exponent_digits;
        }
        if (exponent_digits > 0) {
            has_exponent = true;
            if (text[i] == 'D' || text[i] == 'd') direct = false;
            i = j;
        }
    }
    end = i;
    // Up to 15 digits and no exponent: the digits as an integer and a power of ten are both
    // exact doubles, so their quotient, rounded once, is the nearest double to the number.
    if (direct && digits <= 15 && !has_exponent) {
        static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        double value = double(whole) / kPowers[decimals];
        return text[start] == '-' ? -value : value;
    }
    double value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + i;
    std::from_chars_result converted{};
    if (direct) converted = std::from_chars(first, last, value);
    if (!direct || converted.ec != std::errc() || converted.ptr != last)
        value = gatheredValue(text);
    if (!std::isfinite(value)) fatalError(kOverflow, "NUMBER " + std::string(text));
    return value;
}

}  // namespace

double numericValue(std::string_view text) {
    size_t end = 0;
    return leadingNumber(text, end);
}

double fieldNumber(std::string_view text, bool& numbers) {
    size_t end = 0;
    double value = leadingNumber(text, end);
    while (end < text.size() && text[end] == ' ')
        ++end;
    if (end != text.size()) numbers = false;
    return value;
}

float toSingle(double value) {
    if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX)) fatalError(kOverflow);
    return static_cast<float>(value);
}

float singleValue(std::string_view text) {
    return toSingle(numericValue(text));
}

std::optional<int> digitsNumber(std::string_view text, size_t most_digits) {
    if (text.empty() || text.size() > most_digits || most_digits > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}
