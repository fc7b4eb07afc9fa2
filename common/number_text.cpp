/*
 * Turns numbers into decimal text in stages: decimalDigits breaks a double into digits, exponent
 * and sign, roundDigits cuts these to the wanted precision, and layoutNumber places the point or
 * the exponent. Singles are widened to double and share that path, while 16-bit integers bypass
 * it. The digits stand for 0.DIGITS times ten to the exponent and end in no zero, except for the
 * lone "0"; the zero tests and the choice of layout rely on that form.
 */
#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "common/fatal.h"

namespace {

// More digits than a double and a carry give cannot be held.
void requireDigitRoom(std::size_t count) {
    if (count > DigitString::kCapacity) fatalError(kOverflow, "A NUMBER OF TOO MANY DIGITS");
}

}  // namespace

void DigitString::assign(std::string_view text) {
    requireDigitRoom(text.size());
    std::copy(text.begin(), text.end(), data_);
    size_ = text.size();
}

void DigitString::assign(std::size_t count, char c) {
    requireDigitRoom(count);
    std::fill(data_, data_ + count, c);
    size_ = count;
}

void DigitString::push_back(char c) {
    requireDigitRoom(size_ + 1);
    data_[size_++] = c;
}

void DigitString::insertFront(char c) {
    requireDigitRoom(size_ + 1);
    // The ranges overlap with the target one place to the right, so the copy runs from the end; a
    // forward copy would overwrite characters not yet moved.
    std::copy_backward(data_, data_ + size_, data_ + size_ + 1);
    data_[0] = c;
    ++size_;
}

std::ostream& operator<<(std::ostream& out, const DigitString& text) {
    return out << text.view();
}

namespace {

void dropTrailingZeros(DecimalDigits& value) {
    std::size_t last = value.digits.find_last_not_of('0');
    // Digits that are all zeros shrink to one "0" with exponent 0, so comparing with "0" is a
    // complete test for zero. The sign is left as it was.
    if (last == std::string::npos) {
        value.digits.assign(1, '0');
        value.exponent = 0;
        return;
    }
    value.digits.resize(last + 1);
}

// Lays out digits already rounded to at most `significant` digits, in the fixed form
// when the last digit and the point both lie within `significant` places, otherwise in
// the exponential form with the given letter.
std::string layoutNumber(const DecimalDigits& value, int significant, char letter) {
    std::string text = value.negative ? "-" : " ";
    if (value.digits == "0") return text + "0";

    const std::string_view digits = value.digits.view();
    const int count = static_cast<int>(digits.size());
    const int point = value.exponent;
    // The power of ten of the last digit: 12.5 is "125" with exponent 2, giving -1. For singles,
    // 1E-8 gives -8 and fails the first test below; 1E7 gives 7 and passes it, but its point of 8
    // exceeds 7, so both take the exponential form.
    const int last_exponent = point - count;

    if (std::abs(last_exponent) <= significant && point <= significant) {
        if (point > 0) {
            if (count <= point) {
                text += digits;
                text.append(point - count, '0');
            } else {
                text += digits.substr(0, point);
                text += '.';
                text += digits.substr(point);
            }
        } else {
            // No zero before the point: one half is ".5".
            text += '.';
            text.append(-point, '0');
            text += digits;
        }
        return text;
    }

    text += digits[0];
    if (count > 1) {
        text += '.';
        text += digits.substr(1);
    }
    // One digit stands before the point here, while the exponent field counts from in front of the
    // first digit, hence the 1 taken off.
    text += exponentText(letter, point - 1);
    return text;
}

std::string trimBlanks(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string exponentText(char letter, int exponent) {
    std::string text(1, letter);
    text += exponent < 0 ? '-' : '+';
    int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

void requireWritableNumber(double value) {
    if (!std::isfinite(value)) fatalError(kOverflow, "A VALUE THAT IS NOT A NUMBER WAS WRITTEN");
}

DecimalDigits decimalDigits(double value) {
    requireWritableNumber(value);
    DecimalDigits result;
    if (value == 0) {
        result.digits.assign(1, '0');
        return result;
    }
    // Converted exactly, rounding to nearest at the 16th significant digit: the text of
    // printf's "%.15e", without printf.
    char buffer[40];
    // The longest text has 23 characters (sign, 16 digits, point, "e", sign, three exponent
    // digits), so the buffer has room for it and the terminator.
    char* end =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 15)
            .ptr;
    *end = '\0';
    const char* p = buffer;
    if (*p == '-') {
        result.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.') result.digits += *p;
    }
    // The exponent: a sign and two or three digits.
    int exponent = 0;
    // std::from_chars accepts a minus but no plus: "e+02" is read from the "0", "e-03" from the
    // "-".
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    result.exponent = exponent + 1;
    dropTrailingZeros(result);
    return result;
}

void roundDigits(DecimalDigits& value, int count) {
    if (value.digits == "0") return;
    if (count >= static_cast<int>(value.digits.size())) return;
    if (count <= 0) {
        // The rounding place lies above the first digit: only a count of 0 can see the
        // first digit as the one that decides.
        if (count == 0 && value.digits[0] >= '5') {
            // Rounding 0.6 to a whole number arrives here with digit "6", exponent 0 and count 0,
            // and leaves "1" with exponent 1, which is 1.
            value.digits.assign(1, '1');
            value.exponent += 1;
        } else {
            value.digits.assign(1, '0');
            value.exponent = 0;
        }
        return;
    }
    const bool up = value.digits[count] >= '5';
    value.digits.resize(count);
    if (up) {
        int position = count - 1;
        // The carry runs left through nines: "996" to two digits becomes "00", then "100" with the
        // exponent raised, and finally "1" once the zeros are dropped.
        while (position >= 0 && value.digits[position] == '9') {
            value.digits[position] = '0';
            --position;
        }
        if (position >= 0) {
            value.digits[position] += 1;
        } else {
            value.digits.insertFront('1');
            value.exponent += 1;
        }
    }
    dropTrailingZeros(value);
}

std::string numberText(int16_t value) {
    // Widened first because the magnitude of -32768 does not fit in 16 bits.
    int wide = value;
    std::string text(1, wide < 0 ? '-' : ' ');
    return text + std::to_string(std::abs(wide));
}

std::string numberText(float value) {
    DecimalDigits digits = decimalDigits(static_cast<double>(value));
    // Seven digits hide what widening exposes: the single 0.1 is 0.10000000149 as a double, and
    // rounding brings it back to "1".
    roundDigits(digits, 7);
    return layoutNumber(digits, 7, 'E');
}

std::string numberText(double value) {
    DecimalDigits digits = decimalDigits(value);
    roundDigits(digits, 15);
    return layoutNumber(digits, 15, 'D');
}

std::string trimmedNumberText(int16_t value) {
    return trimBlanks(numberText(value));
}
std::string trimmedNumberText(float value) {
    return trimBlanks(numberText(value));
}
std::string trimmedNumberText(double value) {
    return trimBlanks(numberText(value));
}
