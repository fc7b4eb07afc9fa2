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

// An exponent starts at `at`: E or D (of either case), an optional sign and a digit.
bool exponentAt(const char* at, const char* end) {
    if (at == end || (*at != 'E' && *at != 'e' && *at != 'D' && *at != 'd')) return false;
    ++at;
    if (at < end && (*at == '+' || *at == '-')) ++at;
    return at < end && isDigit(*at);
}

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
    {
        // The plain form, the usual one, read directly ("+" passed over, but not "+-").
        const char* at = text.data() + i;
        const char* text_end = text.data() + text.size();
        if (text_end - at >= 2 && at[0] == '+' && at[1] != '-') ++at;
        double value = 0;
        if (plainNumber(at, text_end, value) && !exponentAt(at, text_end)) {
            end = size_t(at - text.data());
            return value;
        }
    }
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
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t exponent_digits = 0;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
            ++exponent_digits;
        }
        if (exponent_digits > 0) {
            if (text[i] == 'D' || text[i] == 'd') direct = false;
            i = j;
        }
    }
    end = i;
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

void singleOutOfRange() {
    fatalError(kOverflow);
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
