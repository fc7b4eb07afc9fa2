#include "common/price_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/number_text.h"

namespace {

// trimmedNumberText of a single from 0.1 to below 1000000, the prices of nearly every line,
// without the exact conversion to 16 digits behind it: the value scaled to seven digits
// before the point is rounded to the nearest whole number, which is what the 16-digit
// conversion and the half-up rounding to 7 digits give unless the scaled value lies within
// a millionth of a half (the product's error is below 2E-9). Writes at `out` and returns
// the end, or nullptr for every other value, which then takes the general way.
char* commonPrice(char* out, float price) {
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const double value = price;
    if (!(value >= 0.1 && value < 1e6)) return nullptr;
    int before = 0;  // digits before the point
    while (before < 6 && value >= kPowers[before])
        ++before;
    const double scaled = value * kPowers[7 - before];
    const double whole = std::floor(scaled);
    if (std::fabs(scaled - whole - 0.5) <= 1e-6) return nullptr;
    long digits = long(whole) + (scaled - whole > 0.5 ? 1 : 0);
    if (digits < 1000000 || digits >= 10000000) return nullptr;
    char seven[8];
    std::to_chars(seven, seven + 7, digits);
    int count = 7;
    while (count > 1 && seven[count - 1] == '0')
        --count;
    if (count <= before) {
        out = std::copy(seven, seven + count, out);
        return std::fill_n(out, before - count, '0');
    }
    out = std::copy(seven, seven + before, out);
    *out++ = '.';
    return std::copy(seven + before, seven + count, out);
}

// Appends the line so far and the general text of the value; the line goes on at the start.
char* flushWith(std::string& text, char* line, char* end, const std::string& general) {
    text.append(line, size_t(end - line));
    text += general;
    return line;
}

}  // namespace

void appendPriceLine(std::string& text, std::string_view date_text, float open, float high,
                     float low, float close, double volume) {
    text += date_text;
    // The numbers are formed in a buffer and appended once; a value of the general way
    // appends what is formed so far and its own text.
    char line[96];
    char* end = line;
    for (float price : {open, high, low, close}) {
        *end++ = ',';
        char* formed = commonPrice(end, price);
        end = formed != nullptr ? formed : flushWith(text, line, end, trimmedNumberText(price));
    }
    *end++ = ',';
    // A whole volume below 1E15 is written with all its digits, as the 15-digit text has them.
    if (volume >= 0 && volume < 1e15 && volume == std::floor(volume))
        end = std::to_chars(end, line + sizeof line, (long long)(volume)).ptr;
    else
        end = flushWith(text, line, end, trimmedNumberText(volume));
    *end++ = '\r';
    *end++ = '\n';
    text.append(line, size_t(end - line));
}
