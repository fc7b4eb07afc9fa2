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

// The value of a field of a file as numericValue reads it (a field of blanks only, or an empty
// one, is 0). `numbers` is set to false when the field holds anything else than a number with
// blanks around it: a word (null, NaN, n/a), a dash, a number followed by text; it is left as
// it is otherwise, so that one flag can follow all the fields of a line.
double fieldNumber(std::string_view text, bool& numbers);

// The double value rounded to single precision; beyond the single range it is error 6.
float toSingle(double value);

// numericValue rounded to single precision.
float singleValue(std::string_view text);

// A whole number written with one to `most_digits` decimal digits and nothing else (no sign,
// no blank); empty for any other text.
std::optional<int> digitsNumber(std::string_view text, size_t most_digits);
