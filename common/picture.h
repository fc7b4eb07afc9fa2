// Pictured numbers: a literal prefix, one numeric field such as "###.#" and a suffix.
#pragma once

#include <string>
#include <string_view>

// The value laid out by the picture: spare positions blank, a leading zero for values
// below 1 when a position is spare, half-up rounding on the decimal digits, "%" in front
// of a value too wide for its field (the exponential form when it is wider by more than
// four characters). A single or 16-bit value is passed widened exactly to double.
std::string formatPictured(std::string_view picture, double value);
