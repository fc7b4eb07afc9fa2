// Checked arithmetic: 16-bit results, conversions to 16 bits and divisions.
#pragma once

#include <cstdint>

// Rounds to the nearest integer, halves to even; a result outside -32768..32767
// (or a value that is not a number) is the fatal error 6 (overflow).
int16_t toInt16(double value);

// The result of 16-bit integer arithmetic done exactly in a wider type; a result that
// does not fit in 16 bits is the fatal error 6.
int16_t checked16(long long value);

// The fatal error 11 (division by zero).
[[noreturn]] void divisionByZero();

// a / b in double; a zero divisor is the fatal error 11 (division by zero). Inline: it sits in
// the inner loops of the stops and the averages.
inline double divide(double a, double b) {
    if (b == 0) divisionByZero();
    return a / b;
}

// INT: the largest integer not above the value.
double intFloor(double value);
