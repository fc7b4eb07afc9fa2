#include "common/picture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>

#include "common/fatal.h"

namespace {

struct Case {
    const char* picture;
    double value;
    const char* text;
};

void expectCases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        EXPECT_EQ(formatPictured(c->picture, c->value), c->text)
            << "picture \"" << c->picture << "\" value " << c->value;
    }
}

// Values the system stores as singles are passed widened, as its callers do.
double single(float value) {
    return static_cast<double>(value);
}

TEST(FormatPictured, ReferenceExamples) {
    const Case cases[] = {
        {"###.#", single(5.25f), "  5.3"},
        {"###.#", single(0.25f), "  0.3"},
        {"###.#", single(-0.25f), " -0.3"},
        {"###.#", single(-0.04f), " -0.0"},
        {"###.#", single(123.45f), "123.4"},
        {"###.#", single(-123.45f), "%-123.4"},
        {"(##.#", single(123.4f), "(%123.4"},
        {"#####", single(-0.3f), "   -0"},
        {"#####", single(0.5f), "    1"},
        {"####.%", single(12.5f), "  13.%"},
        {"####.%", single(0.3f), "   0.%"},
        {"##.#", single(-50.0f), "%-50.0"},
        {"#.##", single(0.5f), "0.50"},
        {"#.##", single(-0.5f), "-.50"},
        {".##", single(0.5f), ".50"},
        {"#", single(-5.0f), "%-5"},
        {"(###", single(42.0f), "( 42"},
        {"/##.#%) ", single(12.34f), "/12.3%) "},
        {"/#.#%) ", single(9.96f), "/%10.0%) "},
        {"###%", single(45.5f), " 46%"},
        {" ###", single(7.0f), "   7"},
        {"###.#%", single(-3.96f), " -4.0%"},
        {"###.#", single(12345678.0f), "% 12.3E+06"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(FormatPictured, HalfUpActsOnTheDecimalExpansionNotTheBinaryValue) {
    const Case cases[] = {
        // Singles just below x.x5 round down, just above round up.
        {"#.##", single(2.675f), "2.67"},  // 2.67499995...
        {"#.#", single(0.35f), "0.3"},     // 0.34999999...
        {"#.#", single(1.15f), "1.1"},     // 1.14999997...
        {"#.#", single(0.15f), "0.2"},     // 0.15000000596...
        {"#.#", single(0.55f), "0.6"},     // 0.55000001...
        // Exact halves go up.
        {".##", 0.125, ".13"},
        {"#.##", 0.125, "0.13"},
        {"#", 2.5, "3"},
        {"##", -2.5, "-3"},
        // The double 2.675 is 2.67499999999999982..., which is 2.675 at 16 digits.
        {"#.##", 2.675, "2.68"},
        // Around the one-decimal limits of "###.#".
        {"###.#", single(99.95f), " 99.9"},  // 99.94999694...
        {"###.#", single(99.96f), "100.0"},
        {"#.#", single(9.95f), "9.9"},  // 9.94999980...
        {"##.#", single(99.96f), "%100.0"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(FormatPictured, ValuesBelowOneAndZeros) {
    const Case cases[] = {
        // The leading zero needs a spare integer position.
        {"#.#", single(0.04f), "0.0"},
        {"#.#", single(-0.04f), "-.0"},
        {".#", single(0.04f), ".0"},
        {".#", single(-0.04f), "%-.0"},
        // The rounding place lies left of every digit: the value shows as zero.
        {"#.#", 0.004, "0.0"},
        {"###.#", -0.004, " -0.0"},
        // A first digit of 5 at the rounding place itself rounds up to the last decimal.
        {"#.#", single(0.05f), "0.1"},
        {"#.#", single(0.049f), "0.0"},
        {".###", 0.0005, ".001"},
        // Zeros between the point and the first digit.
        {".####", single(0.00123f), ".0012"},
        {"##.##", 1.5, " 1.50"},
        // Zero with its sign bit set has no sign.
        {"###.#", -0.0, "  0.0"},
        {"#####", -0.0, "    0"},
        {"#####", 0.0, "    0"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(FormatPictured, IntegerDigitsAndLiterals) {
    const Case cases[] = {
        {"#####", 12000.0, "12000"}, {"#######", 1000000.0, "1000000"}, {"(#.#", 0.5, "(0.5"},
        {"/###%) ", 5.0, "/  5%) "}, {"(##.#", -1.25, "(-1.3"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(FormatPictured, OverflowFixedUpToFourCharactersThenExponential) {
    const Case cases[] = {
        // Wider by 1 to 4: "%" and the fixed form.
        {"#", 12345.0, "%12345"},
        {"###.#", single(-12345.6f), "%-12345.6"},
        {"###.#", 1234567.0, "%1234567.0"},
        {"#", -9999.0, "%-9999"},
        // Wider by 5 or more: the exponential form, P-1 digits before the point.
        {"#", 123456.0, "% 1E+05"},
        {"#", -10000.0, "%-1E+04"},
        {"###.#", -1234567.0, "%-12.3E+05"},
        {"####.%", 123456789.0, "% 123.E+06%"},
        // Rounding carries into the exponent.
        {"###.#", 99960000.0, "% 10.0E+07"},
        // Exponents of three digits.
        {"###.#", 1e100, "% 10.0E+99"},
        {"###.#", 1.5e200, "% 15.0E+199"},
        // The exponential digits are rounded from the value itself, not from the
        // fixed-form rounding (14499999.6 would otherwise become 15).
        {"###", 14499999.6, "% 14E+06"},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(FormatPictured, ValuesThatAreNotFiniteAreOverflow) {
    try {
        formatPictured("###.#", std::numeric_limits<double>::quiet_NaN());
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, kOverflow);
    }
}

}  // namespace
