/*
 * Checks the way from a binary number to its printed text in three stages: expansion to at most 16
 * decimal digits, rounding of those digits, and the finished text with its sign place and
 * exponent. The expansion is compared with fixed cases and with printf over a large repeatable set
 * of values. Rounding works on the decimal digits alone, so an error in the expansion would show
 * up again in the later stages. Values that are not finite must raise the overflow error instead
 * of giving text.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/fatal.h"

namespace {

// The digits stand behind a decimal point and the exponent scales them: 2.5 is 0.25 times 10 to
// the 1, so "25" with 1, and 0.004 is 0.4 times 10 to the -2. Zeros at the end are dropped, which
// is why 1e300 has the single digit "1" and exponent 301.
TEST(DecimalDigits, SixteenSignificantDigitsRoundedToNearest) {
    struct Case {
        double value;
        const char* digits;
        int exponent;
        bool negative;
    };
    const Case cases[] = {
        {0.004, "4", -2, false},
        {2.5, "25", 1, false},
        {-7.0, "7", 1, true},
        {1e300, "1", 301, false},
        // A single is widened exactly before it is expanded.
        {static_cast<double>(123.45f), "1234499969482422", 3, false},
        {static_cast<double>(0.1f), "1000000014901161", 0, false},
        // The tail beyond the 16th digit rounds down ...
        {0.1 + 0.2, "3", 0, false},
        {2.0 / 3.0, "6666666666666666", 0, false},
        // ... or up, carrying through the nines (2.67499999999999982236...).
        {2.675, "2675", 1, false},
        {-0.001953125, "1953125", -2, true},
    };
    for (const Case& c : cases) {
        const DecimalDigits d = decimalDigits(c.value);
        EXPECT_EQ(d.digits, c.digits) << c.value;
        EXPECT_EQ(d.exponent, c.exponent) << c.value;
        EXPECT_EQ(d.negative, c.negative) << c.value;
    }
}

// The digits are those of printf's "%.15e" (the exact expansion rounded to nearest, a tie to
// the even digit) for values of every size: any bit pattern of a finite double, subnormals
// and ties among them.
TEST(DecimalDigits, TheDigitsOfPrintf) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(16);
    // Hand-picked values come first: the smallest subnormal, the smallest normal double, halves,
    // and whole numbers too long to be held exactly.
    std::vector<double> values = {5e-324,
                                  2.2250738585072014e-308,
                                  0.5,
                                  1.5,
                                  2.5,
                                  1e22,
                                  1e23,
                                  9007199254740993.0,
                                  0.30000000000000004,
                                  123456789012345678.0};
    for (int k = 0; k < 200000; ++k) {
        // Random bits spread the values over all exponents, where random decimals would stay
        // within a narrow range. Patterns that are infinite or NaN are left out below, since they
        // have no digits.
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
        // The remainder runs from 0 to 20000000, so this gives -10000 to 10000 in steps of a
        // thousandth. Such numbers have few digits and a long binary tail, which tests that the
        // tail rounds away.
        values.push_back(double(int64_t(bits % 20000001) - 10000000) / 1000);  // short decimals
    }
    for (double value : values) {
        // The short decimals can come out as zero, which has its own exponent rule and its own
        // test.
        if (value == 0) continue;
        // The longest text has 23 characters, a sign, 16 digits with their point and an exponent
        // such as e-308, so 40 leave room for the terminator.
        char text[40];
        std::snprintf(text, sizeof text, "%.15e", value);
        std::string digits;
        // Steps over the sign, then gathers digits up to the e. The loop leaves p on the e, and
        // the exponent is read from the character after it.
        const char* p = text + (text[0] == '-' ? 1 : 0);
        for (; *p != 'e'; ++p)
            if (*p != '.') digits += *p;
        // printf puts one digit before the point and DecimalDigits none, so the exponents differ
        // by one: 2.5 prints as 2.5...e+00 and is expected with exponent 1.
        int exponent = std::atoi(p + 1) + 1;
        // A value other than zero has a first digit other than 0, so the search finds a position
        // and at least one digit is kept.
        size_t last = digits.find_last_not_of('0');
        digits.resize(last + 1);
        const DecimalDigits d = decimalDigits(value);
        ASSERT_EQ(d.digits, digits) << text;
        ASSERT_EQ(d.exponent, exponent) << text;
        ASSERT_EQ(d.negative, value < 0) << text;
    }
}

// Zero has no first significant digit to place the point by, so digits and exponent are fixed by
// rule. The sign bit of -0.0 is dropped here, so later stages cannot print a minus for it.
TEST(DecimalDigits, ZeroIsOneDigitAndNeverNegative) {
    for (double zero : {0.0, -0.0}) {
        const DecimalDigits d = decimalDigits(zero);
        EXPECT_EQ(d.digits, "0");
        EXPECT_EQ(d.exponent, 0);
        EXPECT_FALSE(d.negative);
    }
}

TEST(DecimalDigits, ValuesThatAreNotFiniteAreOverflow) {
    const double bad[] = {std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (double value : bad) {
        // EXPECT_THROW would check only the type of the error. Catching it by hand lets the test
        // read its number, and ADD_FAILURE reports a call that returns normally.
        try {
            decimalDigits(value);
            ADD_FAILURE() << "no error for " << value;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, kOverflow);
        }
    }
    EXPECT_THROW(numberText(std::numeric_limits<float>::quiet_NaN()), FatalError);
    EXPECT_THROW(numberText(std::numeric_limits<double>::infinity()), FatalError);
}

// The count is the number of digits kept, from the first one on, not the number of decimals. Only
// the stored digits decide: "125" to 2 gives "13" because the dropped digit is a 5, while "124999"
// gives "12" because the first dropped digit is a 4.
TEST(RoundDigits, HalfUpOnTheDecimalDigits) {
    struct Case {
        DecimalDigits in;
        int count;
        const char* digits;
        int exponent;
        bool negative;
    };
    const Case cases[] = {
        {{"125", 0, false}, 2, "13", 0, false},
        {{"124999", 0, false}, 2, "12", 0, false},
        // The single nearest 2.675 lies below it: 2.674999952316284...
        {{"2674999952316284", 1, false}, 3, "267", 1, false},
        // A carry past the first digit adds a leading 1.
        {{"9996", 1, false}, 3, "1", 2, false},
        {{"99", -3, true}, 1, "1", -2, true},
        // Zeros left after rounding are dropped.
        {{"12049", 3, false}, 3, "12", 3, false},
        // Nothing to round away.
        {{"12", 3, false}, 5, "12", 3, false},
        // A count of 0 decides on the first digit; the sign stays.
        {{"5", -1, false}, 0, "1", 0, false},
        {{"4999", -1, true}, 0, "0", 0, true},
        {{"7", 2, false}, -1, "0", 0, false},
        {{"0", 0, false}, 0, "0", 0, false},
    };
    for (const Case& c : cases) {
        // roundDigits changes its argument, so it gets a copy and the messages can still show the
        // input.
        DecimalDigits d = c.in;
        roundDigits(d, c.count);
        EXPECT_EQ(d.digits, c.digits) << c.in.digits << " to " << c.count;
        EXPECT_EQ(d.exponent, c.exponent) << c.in.digits << " to " << c.count;
        EXPECT_EQ(d.negative, c.negative) << c.in.digits << " to " << c.count;
    }
}

// The digits are held in place: a carry past 16 digits fits, a string longer than any number
// gives is refused with the overflow error instead of being written past its room.
TEST(DigitString, HoldsACarryAndRefusesMoreThanItsRoom) {
    // Sixteen nines rounded to 15 carry through every place: 9.999999999999999 becomes 10, held as
    // "1" with exponent 2.
    DecimalDigits nines{"9999999999999999", 1, false};
    roundDigits(nines, 15);
    EXPECT_EQ(nines.digits, "1");
    EXPECT_EQ(nines.exponent, 2);
    // A string of exactly kCapacity digits is still accepted, and one more at either end or at
    // construction is not.
    DigitString full(std::string(DigitString::kCapacity, '7'));
    EXPECT_EQ(full.size(), DigitString::kCapacity);
    EXPECT_THROW(full.push_back('7'), FatalError);
    EXPECT_THROW(full.insertFront('1'), FatalError);
    EXPECT_THROW(DigitString(std::string(DigitString::kCapacity + 1, '7')), FatalError);
    // The refused calls must have left the digits as they were.
    EXPECT_EQ(full, std::string(DigitString::kCapacity, '7'));
}

TEST(NumberText, Integers) {
    struct Case {
        int16_t value;
        const char* text;
    };
    // The first place belongs to the sign, a blank for zero and above. -32768 is included because
    // its positive counterpart does not fit in 16 bits.
    const Case cases[] = {
        {14, " 14"}, {-3, "-3"}, {0, " 0"}, {32767, " 32767"}, {-32768, "-32768"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberText, SinglesWithSevenDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // The rows lie on both sides of each change of form. 9999999 still fits seven digits and is
    // written out, while 1e7 needs eight and takes an exponent; below one, .0000001 is written out
    // and 1e-8 is not.
    const Case cases[] = {
        {12.5f, " 12.5"},
        {0.1f, " .1"},
        {0.5f, " .5"},
        {-0.5f, "-.5"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {-1.0f / 3.0f, "-.3333333"},
        {123.456789f, " 123.4568"},
        {0.00001f, " .00001"},
        // 0.01 as a single is 0.00999999977...: the carry brings it back to .01.
        {0.01f, " .01"},
        {0.0000001f, " .0000001"},
        {1e-8f, " 1E-08"},
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {100.0f, " 100"},
        {12345678.0f, " 1.234568E+07"},
        {1e7f, " 1E+07"},
        {1e8f, " 1E+08"},
        {-2.5e-20f, "-2.5E-20"},
        {std::numeric_limits<float>::max(), " 3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberText, DoublesWithFifteenDigitsAndLetterD) {
    struct Case {
        double value;
        const char* text;
    };
    // The same rules with fifteen digits: 1e-15 is written out and 1e-16 is not. 1234567890123456
    // has sixteen digits, so it is rounded to 1.23456789012346D+15. An exponent has at least two
    // digits and grows to three when needed.
    const Case cases[] = {
        {0.1, " .1"},
        {12.5, " 12.5"},
        {1.0 / 3.0, " .333333333333333"},
        {2.0 / 3.0, " .666666666666667"},
        {0.1 + 0.2, " .3"},
        {123456789012345.0, " 123456789012345"},
        {1234567890123456.0, " 1.23456789012346D+15"},
        {1e15, " 1D+15"},
        {1e-15, " .000000000000001"},
        {1e-16, " 1D-16"},
        {1e100, " 1D+100"},
        {-2.5e-300, "-2.5D-300"},
        {-0.0, " 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(TrimmedNumberText, DropsTheSignBlank) {
    // The braces pick the 16-bit integer form, since a bare 14 would be an int.
    EXPECT_EQ(trimmedNumberText(int16_t{14}), "14");
    EXPECT_EQ(trimmedNumberText(int16_t{-3}), "-3");
    EXPECT_EQ(trimmedNumberText(0.75f), ".75");
    EXPECT_EQ(trimmedNumberText(-0.5f), "-.5");
    EXPECT_EQ(trimmedNumberText(0.0f), "0");
    EXPECT_EQ(trimmedNumberText(1e7f), "1E+07");
    EXPECT_EQ(trimmedNumberText(2.5), "2.5");
}

}  // namespace
