// Plain number texts: a sign position (a blank or "-") followed by the digits.
#pragma once

#include <cstdint>
#include <string>

// The decimal digits of a value: at most 16 significant digits, rounded to nearest at
// the 16th, trailing zeros dropped. Zero is the single digit "0", not negative.
// exponent is I, the number of digits before the decimal point (0 or below for values
// under 1: 0.004 gives digits "4" and exponent -2). A value that is not finite is the
// fatal error 6 (overflow).
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
    bool negative = false;
};
DecimalDigits decimalDigits(double value);

// No output writes a NaN or an infinity: such a value ends the program with the fatal error
// 6 (overflow).
void requireWritableNumber(double value);

// Rounds a digit string half up (away from zero) to at most `count` significant digits;
// a carry past the first digit adds a leading 1 and raises the exponent; trailing zeros
// are dropped. A count of 0 keeps "1" (exponent + 1) when the first digit is 5 or more, and
// gives zero otherwise. A result of zero is the digit "0".
void roundDigits(DecimalDigits& value, int count);

// An exponent as the number texts write it: the letter, the sign and at least two digits
// ("E+07", "D-08", "E+100").
std::string exponentText(char letter, int exponent);

// Plain number text: 14 gives " 14", -3 gives "-3".
std::string numberText(int16_t value);
// Singles with 7 significant digits: 12.5 gives " 12.5", 0.1 gives " .1", 1E-8 gives
// " 1E-08".
std::string numberText(float value);
// Doubles with 15 significant digits; the exponential form uses the letter D.
std::string numberText(double value);

// numberText without its leading and trailing blanks ("14", "-3", ".75").
std::string trimmedNumberText(int16_t value);
std::string trimmedNumberText(float value);
std::string trimmedNumberText(double value);
