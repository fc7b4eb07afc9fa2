// The numeric value of a text, as typed at a prompt or stored in a file.
#pragma once

#include <optional>
#include <string_view>

// The number a text starts with, after leading blanks: an optional sign, digits, an
// optional decimal point and digits, and an optional exponent (E or D, an optional sign and
// digits). A text that does not start with a number has the value 0. The number is
// converted to the nearest double; a number beyond the range of a double is the fatal
// error 6 (overflow).
double numericValue(std::string_view text);

// The double value rounded to single precision; beyond the single range it is error 6.
float toSingle(double value);

// numericValue rounded to single precision.
float singleValue(std::string_view text);

// A whole number written with one to `most_digits` decimal digits and nothing else (no sign,
// no blank); empty for any other text.
std::optional<int> digitsNumber(std::string_view text, size_t most_digits);
