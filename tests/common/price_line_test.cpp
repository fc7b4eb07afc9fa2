// The price file line: the number texts are those of trimmedNumberText for every value,
// through the quick way for the common prices and the general one for the rest.
#include "common/price_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/number_text.h"

namespace {

std::string expectedLine(float price, double volume) {
    std::string text = "01/02/2020";
    for (int i = 0; i < 4; ++i) {
        text += ',';
        text += trimmedNumberText(price);
    }
    text += ',';
    text += trimmedNumberText(volume);
    return text + "\r\n";
}

std::string line(float price, double volume) {
    std::string text;
    appendPriceLine(text, "01/02/2020", price, price, price, price, volume);
    return text;
}

TEST(PriceLine, WritesTheNumberTextsOfEveryValue) {
    for (float price : {0.0f, -0.0f, 1.0f, 0.1f, 0.09999999f, 0.5f, 24.24f, 12.285f, 999999.9f,
                        1e6f, 1234567.0f, 0.001f, -12.5f, 1e-8f, 3.0e38f, 9.9999995f, 99.999995f})
        EXPECT_EQ(line(price, 0), expectedLine(price, 0)) << price;
    for (double volume : {0.0, 1.0, 1298700.0, 4294967295.0, 999999999999999.0, 1e15, 1.5, -3.0,
                          123456789012345678.0})
        EXPECT_EQ(line(1, volume), expectedLine(1, volume)) << volume;
}

// Every 1009th single from 0.05 to 2000000, and the singles next to every two-decimal price up
// to 1000, the texts that lie nearest to a half.
TEST(PriceLine, QuickTextsAreTheGeneralOnesOverTheRangeOfPrices) {
    uint32_t from, to;
    float low = 0.05f, high = 2e6f;
    std::memcpy(&from, &low, 4);
    std::memcpy(&to, &high, 4);
    int differences = 0;
    for (uint32_t bits = from; bits < to && differences < 5; bits += 1009) {
        float price;
        std::memcpy(&price, &bits, 4);
        if (line(price, 7) != expectedLine(price, 7)) {
            ADD_FAILURE() << price << ": " << line(price, 7);
            ++differences;
        }
    }
    for (int cents = 1; cents < 100000 && differences < 5; ++cents) {
        float price = float(cents / 100.0);
        for (float near : {std::nextafter(price, 0.0f), price, std::nextafter(price, 1e9f)}) {
            if (line(near, 7) != expectedLine(near, 7)) {
                ADD_FAILURE() << near << ": " << line(near, 7);
                ++differences;
            }
        }
    }
}

}  // namespace
