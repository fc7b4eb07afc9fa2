// The numeric value of a text, as typed at a prompt or stored in a file.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The number a text starts with, after leading blanks: an optional sign, digits, an
// optional decimal point and digits, and an optional exponent (E or D, an optional sign and
// digits). A text that does not start with a number has the value 0. The number is
// converted to the nearest double; a number beyond the range of a double is the fatal
// error 6 (overflow).
double numericValue(std::string_view text);

// A number written plainly from `at` on: an optional "-", then 1 to 15 digits with at most one
// point among or around them. Its value (as numericValue gives it) goes to `value` and `at`
// is moved past it; false for any other text, and then nothing is changed. The digits as an
// integer and a power of ten are both exact doubles, so their quotient, rounded once, is the
// nearest double to the number. A caller that finds the end of its text, or a character that
// cannot continue a number, right after it has the text's whole value.
inline bool plainNumber(const char*& at, const char* end, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = at;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    // The digits gather into an integer (one that wraps has too many digits to be used).
    uint64_t whole = 0;
    auto digitsFrom = [&](const char* from) {
        while (p < end && unsigned(*p - '0') <= 9u)
            whole = whole * 10 + uint64_t(*p++ - '0');
        return size_t(p - from);
    };
    size_t digits = digitsFrom(p);
    size_t decimals = 0;
    if (p < end && *p == '.') {
        ++p;
        decimals = digitsFrom(p);
        digits += decimals;
    }
    if (digits == 0 || digits > 15) return false;
    // (A whole number needs no division: it is exact already.)
    const double magnitude = decimals == 0 ? double(whole) : double(whole) / kPowers[decimals];
    value = negative ? -magnitude : magnitude;
    at = p;
    return true;
}

// The value of a field of a file as numericValue reads it (a field of blanks only, or an empty
// one, is 0). `numbers` is set to false when the field holds anything else than a number with
// blanks around it: a word (null, NaN, n/a), a dash, a number followed by text; it is left as
// it is otherwise, so that one flag can follow all the fields of a line.
double fieldNumber(std::string_view text, bool& numbers);

// The double value rounded to single precision; beyond the single range (or not a number) it
// is error 6.
[[noreturn]] void singleOutOfRange();
inline float toSingle(double value) {
    if (!(std::fabs(value) <= double(FLT_MAX))) singleOutOfRange();
    return static_cast<float>(value);
}

// numericValue rounded to single precision.
float singleValue(std::string_view text);

// A whole number written with one to `most_digits` decimal digits and nothing else (no sign,
// no blank); empty for any other text.
std::optional<int> digitsNumber(std::string_view text, size_t most_digits);
