/*
 * Narrows wider results to 16 bits, testing the range before each cast, and raises the fatal
 * errors of arithmetic.
 */
#include "common/arith.h"

#include <cmath>

#include "common/fatal.h"

int16_t toInt16(double value) {
    // Written as a negation so that NaN fails too. -32768.5 rounds to the even -32768 and fits;
    // 32767.5 would round to 32768.
    if (!(value >= -32768.5 && value < 32767.5)) fatalError(kOverflow);
    double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
    return static_cast<int16_t>(rounded);
}

int16_t checked16(long long value) {
    if (value < -32768 || value > 32767) fatalError(kOverflow);
    return static_cast<int16_t>(value);
}

void divisionByZero() {
    fatalError(kDivisionByZero);
}

double intFloor(double value) {
    return std::floor(value);
}
