// The in-place conversion of numbers against strtod on the gathered characters.
#include "common/numeric_value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "common/fatal.h"

namespace {

// Comparing bits tells -0.0 from 0.0, which == treats as equal, and shows a difference in the last
// place.
uint64_t bitsOf(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

TEST(NumericValue, SameDoubleAsStrtodOnTheCornerCases) {
    // Each text with the characters strtod is given for it (what the number is made of).
    struct Case {
        // The two columns differ where strtod needs help or would hide a rule: it does not know
        // the exponent letter D, and an exponent without digits, as in "3e+", does not belong to
        // the number.
        const char* text;
        const char* number;
    };
    const Case cases[] = {
        {"0.1", "0.1"},
        {"-0.00", "-0.00"},
        {"123456789012345", "123456789012345"},
        {"1234567890.12345", "1234567890.12345"},
        {"0.000000000000001", "0.000000000000001"},
        {"8.589973e9", "8.589973e9"},
        {"  12.5", "12.5"},
        {"-0", "-0"},
        {"+7.25", "+7.25"},
        {"5.", "5."},
        {".5", ".5"},
        {"-.5", "-.5"},
        {"1e5", "1e5"},
        {"1E-5", "1E-5"},
        {"2.5D3", "2.5e3"},
        {"2.5d-3", "2.5e-3"},
        {"3e", "3"},
        {"3e+", "3"},
        {"4.5x", "4.5"},
        {"12.34.56", "12.34"},
        {"9007199254740993", "9007199254740993"},  // halfway between two doubles: to even
        {"0.30000000000000001665", "0.30000000000000001665"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"2.2250738585072011e-308", "2.2250738585072011e-308"},  // below the normal range
        {"4.9406564584124654e-324", "4.9406564584124654e-324"},  // the smallest subnormal
        {"1e-400", "1e-400"},                                    // rounds to 0
        {"1.7976931348623157e308", "1.7976931348623157e308"},
        {"0.000000000000000000000000000001", "0.000000000000000000000000000001"},
        {"1.00000000000000011102230246251565404236316680908203125",
         "1.00000000000000011102230246251565404236316680908203125"},
    };
    for (const Case& c : cases) {
        double expected = std::strtod(c.number, nullptr);
        EXPECT_EQ(bitsOf(numericValue(c.text)), bitsOf(expected)) << c.text;
    }
}

TEST(NumericValue, SameDoubleAsStrtodOnGeneratedDecimals) {
    // Prices and volumes as files hold them: up to 18 digits, a point anywhere or none, a sign
    // now and then.
    std::mt19937_64 random(7);
    for (int round = 0; round < 200000; ++round) {
        // From 1 to 18 digits, so the longer texts go beyond the 15 digits that a double holds for
        // certain.
        int digits = 1 + int(random() % 18);
        // Both 0 and the digit count mean no point, because the loop adds one only in front of a
        // later digit. With 3 digits, 1 gives a text like 1.23 and 3 gives 123.
        int point = int(random() % size_t(digits + 1));
        std::string text = random() % 8 == 0 ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) text += '.';
            text += char('0' + random() % 10);
        }
        // Stops at the first difference, since one mistake could otherwise report thousands of
        // lines.
        ASSERT_EQ(bitsOf(numericValue(text)), bitsOf(std::strtod(text.c_str(), nullptr))) << text;
    }
}

// Comparing the bits with 0.0 means a lone "-" must give plain zero, not negative zero. "nan" and
// "inf" are listed because strtod would accept them.
TEST(NumericValue, TextsWithoutANumberAreZeroAndTooLargeIsOverflow) {
    for (const char* text : {"", "abc", "-", "+-5", "--5", ".", "-.", "e5", "nan", "inf"})
        EXPECT_EQ(bitsOf(numericValue(text)), bitsOf(0.0)) << text;
    // strtod would read this as a hexadecimal number and give 8, so the two must differ here.
    EXPECT_EQ(numericValue("0x1p3"), 0.0) << "the number ends at the x";
    try {
        numericValue("1e400");
        ADD_FAILURE() << "no overflow";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.number, 6);
    }
}

// The limit counts characters, not the size of the value: "0015" uses all four and gives 15, while
// "12345" is refused whole instead of being cut to 1234. Signs, blanks and an empty text give no
// value, so a result is never negative.
TEST(DigitsNumber, OnlyDigitsUpToTheirCount) {
    struct Case {
        const char* text;
        size_t most;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"0", 1, 0},      {"15", 2, 15}, {"0015", 4, 15}, {"2026", 4, 2026},
        {"12345", 4, {}}, {"", 4, {}},   {"-1", 4, {}},   {"+1", 4, {}},
        {" 1", 4, {}},    {"1 ", 4, {}}, {"1.0", 4, {}},  {"x", 4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(digitsNumber(c.text, c.most), c.value) << "'" << c.text << "'";
}

}  // namespace

namespace {

// Stricter than numericValue, which takes the number at the front and ignores the rest: "12abc" is
// no number here. Only blanks may surround it, not a tab or carriage return. An empty or blank
// field counts as the number 0.
TEST(FieldNumber, ANumberWithBlanksAroundItOrNothing) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12.5", 12.5}, {" 12.5 ", 12.5}, {"", 0.0},     {"   ", 0.0},    {".5", 0.5},
        {"-3", -3.0},   {"+7", 7.0},      {"5.", 5.0},   {"1E3", 1000.0}, {"2.5D3", 2500.0},
        {"null", {}},   {"NaN", {}},      {"nan", {}},   {"n/a", {}},     {"-", {}},
        {"#N/A", {}},   {"inf", {}},      {"12abc", {}}, {"1.2.3", {}},   {"3e", {}},
        {".", {}},      {"+", {}},        {"\t1", {}},   {"1\t", {}},     {"1 2", {}},
        {"\"1\"", {}},  {"1,5", {}},      {"0x10", {}},  {"1\r", {}},
    };
    for (const Case& c : cases) {
        // The caller sets the flag before the call, as fieldNumber only clears it.
        bool number = true;
        double value = fieldNumber(c.text, number);
        EXPECT_EQ(number, c.value.has_value()) << testing::PrintToString(c.text);
        // For a field that is no number only the flag is checked, so the returned value should not
        // be relied on.
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.text;
            EXPECT_EQ(value, numericValue(c.text)) << c.text;
        }
    }
    bool number = true;
    EXPECT_THROW(fieldNumber("1E999", number), FatalError) << "beyond the range is overflow";
    fieldNumber("12", number);
    // A number does not set the flag again, so true here also shows that the overflow before it
    // left the flag alone.
    EXPECT_TRUE(number);
    // The flag stays cleared, so several fields can be read with one flag and checked once at the
    // end, provided it is set to true before the first.
    fieldNumber("x", number);
    fieldNumber("12", number);
    EXPECT_FALSE(number) << "a number after a field of text leaves the flag cleared";
}

}  // namespace
