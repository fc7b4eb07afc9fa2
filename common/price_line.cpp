#include "common/price_line.h"

#include <charconv>
#include <cmath>

#include "common/number_text.h"

namespace {

// trimmedNumberText of a single from 0.1 to below 1000000, the prices of nearly every line,
// without the exact conversion to 16 digits behind it: the value scaled to seven digits
// before the point is rounded to the nearest whole number, which is what the 16-digit
// conversion and the half-up rounding to 7 digits give unless the scaled value lies within
// a millionth of a half (the product's error is below 2E-9). False for every other value,
// which then takes the general way.
bool appendCommonPrice(std::string& text, float price) {
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const double value = price;
    if (!(value >= 0.1 && value < 1e6)) return false;
    int before = 0;  // digits before the point
    while (before < 6 && value >= kPowers[before])
        ++before;
    const double scaled = value * kPowers[7 - before];
    const double whole = std::floor(scaled);
    if (std::fabs(scaled - whole - 0.5) <= 1e-6) return false;
    long digits = long(whole) + (scaled - whole > 0.5 ? 1 : 0);
    if (digits < 1000000 || digits >= 10000000) return false;
    char seven[8];
    std::to_chars(seven, seven + 7, digits);
    int count = 7;
    while (count > 1 && seven[count - 1] == '0')
        --count;
    if (count <= before) {
        text.append(seven, size_t(count));
        text.append(size_t(before - count), '0');
    } else {
        text.append(seven, size_t(before));
        text += '.';
        text.append(seven + before, size_t(count - before));
    }
    return true;
}

void appendPrice(std::string& text, float price) {
    if (!appendCommonPrice(text, price)) text += trimmedNumberText(price);
}

// A whole volume below 1E15 is written with all its digits, as the 15-digit text has them.
void appendVolume(std::string& text, double volume) {
    if (volume >= 0 && volume < 1e15 && volume == std::floor(volume)) {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, (long long)(volume)).ptr;
        text.append(digits, size_t(end - digits));
    } else {
        text += trimmedNumberText(volume);
    }
}

}  // namespace

void appendPriceLine(std::string& text, std::string_view date_text, float open, float high,
                     float low, float close, double volume) {
    text += date_text;
    for (float price : {open, high, low, close}) {
        text += ',';
        appendPrice(text, price);
    }
    text += ',';
    appendVolume(text, volume);
    text += "\r\n";
}
