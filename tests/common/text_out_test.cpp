/*
 * Checks the output primitives on their two targets, a console that breaks lines at 80 columns and
 * a report that gathers text without a width limit. Each target keeps a column that counts the
 * characters since the last line end, and wrapping and tab stops are decided from it. The console
 * tests set that column directly, run one primitive, then compare both the recorded text and the
 * new column, because a wrong column would only show in the next item. Fitted numbers are written
 * to both targets and must give the same text.
 */
#include "common/text_out.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Records what the output primitives send to the console.
struct RecordingConsole : platform::Console {
    // Grows with each write and is emptied only by the tests, so a case that shares the console
    // must clear it first.
    std::string output;
    // Kept in call order with repeats, since the last colour is the one left in force.
    std::vector<platform::Colour> colours;
    int bells = 0;

    void clearScreen() override {}
    void write(const std::string& text) override { output += text; }
    void setColour(platform::Colour colour) override { colours.push_back(colour); }
    void bell() override { ++bells; }
    // There is no input to give: a line read finds nothing and a key poll answers -1, so no test
    // can wait for a key.
    std::optional<std::string> readLine() override { return std::nullopt; }
    int pollKey() override { return -1; }
    void discardKeys() override {}
    bool watched() const override { return false; }
};

struct ConsoleFixture : ::testing::Test {
    RecordingConsole console;
    // Writes to the fixture's own console and begins at column 0. Each test gets a new fixture, so
    // nothing carries over between tests.
    ConsoleOut out{&console, 0};

    // Moves the console to a column without going through the code under test.
    void startAt(int column) {
        // Only the text is cleared, while recorded colours and bells stay.
        console.output.clear();
        out.column = column;
    }
};

using ConsoleItems = ConsoleFixture;

// An item moves to a new line when its length would take the column past 80 and the line already
// holds something. From 74, six characters end at 80 and stay; from 75 they would reach 81, so the
// line end goes out first and the column becomes 6. An item is never split, even when longer than
// a line.
TEST_F(ConsoleItems, AnItemThatWouldPassColumnEightyStartsANewLine) {
    struct Case {
        int column;
        std::string text;
        std::string written;
        int column_after;
    };
    const std::string long_text(85, 'x');
    // The column is never folded back: only a line end resets it, so after exactly 80
    // characters the next item starts a new line.
    const Case cases[] = {
        {74, "abcdef", "abcdef", 80},  // ends exactly at the edge
        {75, "abcdef", "\nabcdef", 6},
        {79, "a", "a", 80},
        {79, "ab", "\nab", 2},
        {80, "a", "\na", 1},
        {80, "", "", 80},
        {0, long_text, long_text, 85},  // an empty line takes it as it stands
        {85, "a", "\na", 1},
        {3, long_text, "\n" + long_text, 85},
        {79, "", "", 79},
    };
    for (const Case& c : cases) {
        startAt(c.column);
        writeText(out, c.text);
        EXPECT_EQ(console.output, c.written)
            << "column " << c.column << " length " << c.text.size();
        EXPECT_EQ(out.column, c.column_after) << "column " << c.column;
    }
}

// The sign place, the digits and the blank behind them are measured together. " 5 " is three wide,
// so it fits from column 77 and ends at 80, but from 78 it would reach 81 and moves down whole.
TEST_F(ConsoleItems, APlainNumberIsOneItemWithItsTrailingBlank) {
    startAt(77);
    writeNumber(out, int16_t{5});
    EXPECT_EQ(console.output, " 5 ");
    EXPECT_EQ(out.column, 80);

    startAt(78);
    writeNumber(out, int16_t{-5});
    EXPECT_EQ(console.output, "\n-5 ");
    EXPECT_EQ(out.column, 3);

    startAt(0);
    writeNumber(out, 0.5f);
    writeNumber(out, 0.25);
    EXPECT_EQ(console.output, " .5  .25 ");
    EXPECT_EQ(out.column, 9);
}

// The picture is five wide, and 76 plus 5 is 81, so it wraps. Unlike a plain number it gets no
// blank after it.
TEST_F(ConsoleItems, PicturedNumbersWrapLikeStrings) {
    startAt(76);
    writePictured(out, "###.#", 12.25);
    EXPECT_EQ(console.output, "\n 12.3");
    EXPECT_EQ(out.column, 5);
}

// Blanks never break the line and still move the column, here from 78 to 83. The break comes with
// the next item, which finds the column past the edge.
TEST_F(ConsoleItems, BlanksAreNotItemsAndCountPastTheEdge) {
    startAt(78);
    blanks(out, 5);
    EXPECT_EQ(console.output, "     ");
    EXPECT_EQ(out.column, 83);
    writeText(out, "X");
    EXPECT_EQ(console.output, "     \nX");
    EXPECT_EQ(out.column, 1);
}

// The column must return to 0 with the line end, or the C would be counted as the third character.
TEST_F(ConsoleItems, LineEndIsTheConsoleNewLine) {
    startAt(0);
    writeText(out, "AB");
    lineEnd(out);
    writeText(out, "C");
    EXPECT_EQ(console.output, "AB\nC");
    EXPECT_EQ(out.column, 1);
}

using ConsoleTabs = ConsoleFixture;

// Stops count from 1 and the column from 0, so stop 20 means column 19. A stop up to 80 is used as
// it is, and a larger one is replaced by its remainder: 85 becomes 5, which is column 4. 160
// leaves 0, and zero or less goes to the start of the line. When the column is already past the
// target, a line end comes first.
TEST_F(ConsoleTabs, TabStopsFoldByEightyAndAPassedStopStartsANewLine) {
    struct Case {
        int column;
        int stop;
        std::string written;
        int column_after;
    };
    const Case cases[] = {
        {10, 20, std::string(9, ' '), 19},
        {19, 20, "", 19},  // already there
        {30, 20, "\n" + std::string(19, ' '), 19},
        {0, 1, "", 0},
        {0, 0, "", 0},
        {5, -3, "\n", 0},
        {0, 80, std::string(79, ' '), 79},
        {0, 81, "", 0},  // 81 folds to 1
        {2, 85, "  ", 4},
        {0, 160, "", 0},
    };
    for (const Case& c : cases) {
        startAt(c.column);
        tabTo(out, c.stop);
        EXPECT_EQ(console.output, c.written) << "column " << c.column << " stop " << c.stop;
        EXPECT_EQ(out.column, c.column_after) << "column " << c.column << " stop " << c.stop;
    }
}

// The console's rule with 255 in place of 80: 300 leaves 45, which is column 44, and 256 leaves 1,
// the start of the line. A passed stop ends the line with carriage return and line feed.
TEST(ReportTabs, TabStopsFoldBy255) {
    struct Case {
        int column;
        int stop;
        std::string written;
        int column_after;
    };
    const Case cases[] = {
        {0, 100, std::string(99, ' '), 99},
        {99, 100, "", 99},
        {120, 100, "\r\n" + std::string(99, ' '), 99},
        {0, 255, std::string(254, ' '), 254},
        {0, 256, "", 0},
        {0, 300, std::string(44, ' '), 44},
        {7, 0, "\r\n", 0},
    };
    for (const Case& c : cases) {
        // A new report for each case, as its text only grows.
        ReportOut out;
        out.column = c.column;
        tabTo(out, c.stop);
        EXPECT_EQ(out.text, c.written) << "column " << c.column << " stop " << c.stop;
        EXPECT_EQ(out.column, c.column_after) << "column " << c.column << " stop " << c.stop;
    }
}

// The 300 characters would have wrapped on a console. The final column counts from the last line
// end only: 300, then 4 for the picture and 2 blanks, makes 306.
TEST(ReportOutput, CarriageReturnLineFeedAndNoLineWidth) {
    ReportOut out;
    writeText(out, "AB");
    lineEnd(out);
    writeNumber(out, 0.5f);
    writeNumber(out, int16_t{-5});
    writeNumber(out, int16_t{5});
    writeNumber(out, 1e16);
    lineEnd(out);
    const std::string wide(300, 'w');
    writeText(out, wide);
    writePictured(out, "(###", 42);
    blanks(out, 2);
    EXPECT_EQ(out.text, "AB\r\n .5 -5  5  1D+16 \r\n" + wide + "( 42  ");
    EXPECT_EQ(out.column, 306);
}

// Counts from 0 to 9999 fill their picture exactly. The negative results are those of a one-place
// picture: -9999 is four characters too wide and stays in fixed form behind the %, -10000 is five
// too wide and turns exponential.
TEST(FittedCount, SmallestPictureThatHoldsTheValue) {
    struct Case {
        int16_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},     {9, "9"},       {10, "10"},        {99, "99"},          {100, "100"},
        {999, "999"}, {1000, "1000"}, {9999, "9999"},    {10000, "%10000"},   {32767, "%32767"},
        {-1, "%-1"},  {-12, "%-12"},  {-9999, "%-9999"}, {-10000, "%-1E+04"}, {-32768, "%-3E+04"},
    };
    RecordingConsole console;
    for (const Case& c : cases) {
        ReportOut report;
        writeFittedCount(report, c.value);
        EXPECT_EQ(report.text, c.text) << c.value;

        // A new output at column 0 for each value, so that no line break gets into the compared
        // text.
        ConsoleOut out{&console, 0};
        console.output.clear();
        writeFittedCount(out, c.value);
        EXPECT_EQ(console.output, c.text) << c.value;
    }
}

// The number of places is chosen before rounding, by comparing the size with a run of nines plus a
// margin: 9.5 reaches 9 + 0.5 and gets two places, 9.49 does not. Without this, 9.5 would round to
// 10 in a picture too narrow for it and show a %. The sign is written apart from the picture: a
// minus whenever the value is below zero, even if it rounds to 0.0, otherwise a blank if the slot
// asks for one.
TEST(FittedSigned, SignTextAndPictureFittedToTheRoundedSize) {
    struct Case {
        float value;
        int16_t decimals;
        int16_t sign_slot;
        const char* text;
    };
    const Case cases[] = {
        // A value that rounds up to one more digit gets the wider picture.
        {9.5f, 0, 0, "10"},
        {9.49f, 0, 0, "9"},
        {999.5f, 0, 0, "1000"},
        {99999.0f, 0, 0, "99999"},
        {123456.0f, 0, 0, "%123456"},
        // The single nearest 9.95 lies below 9 + the single 0.95 (9.94999998...).
        {9.95f, 1, 0, "9.9"},
        {9.96f, 1, 0, "10.0"},
        {99.95f, 1, 0, "99.9"},
        {99.96f, 1, 0, "100.0"},
        {9.995f, 2, 0, "9.99"},
        {0.995f, 2, 0, "1.00"},
        // The sign slot.
        {3.14159f, 2, 0, "3.14"},
        {3.14159f, 2, 1, " 3.14"},
        {-3.14159f, 2, 0, "-3.14"},
        {-3.14159f, 2, 1, "-3.14"},
        {0.0f, 1, 1, " 0.0"},
        {-0.0f, 1, 0, "0.0"},
        {-0.04f, 1, 1, "-0.0"},
        // Four or more decimals all use four.
        {12.3456f, 4, 0, "12.3456"},
        {12.3456f, 7, 0, "12.3456"},
        // Negative decimals: no fraction and no margin, so 9.2 already takes two places.
        {9.2f, -1, 0, " 9"},
        {12.5f, -1, 0, "13"},
        {9.2f, 0, 0, "9"},
    };
    RecordingConsole console;
    for (const Case& c : cases) {
        ReportOut report;
        writeFittedSigned(report, c.value, c.decimals, c.sign_slot);
        EXPECT_EQ(report.text, c.text) << c.value << " d=" << c.decimals << " s=" << c.sign_slot;

        ConsoleOut out{&console, 0};
        console.output.clear();
        writeFittedSigned(out, c.value, c.decimals, c.sign_slot);
        EXPECT_EQ(console.output, c.text) << c.value << " d=" << c.decimals;
    }
}

// A margin is 1 less half a unit of the last decimal shown, so one decimal gives 1 - 0.05 = 0.95.
// Beyond four decimals it stays at the value for four, and below zero decimals it is 0. The
// comparison is exact, because a margin held as a double would move limits such as the one at
// 9.95.
TEST(FittedSigned, MarginsAreSingles) {
    const float expected[] = {0.0f, 0.5f, 0.95f, 0.995f, 0.9995f, 0.99995f, 0.99995f};
    const int16_t decimals[] = {-2, 0, 1, 2, 3, 4, 9};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(fittedMargin(decimals[i]), expected[i]) << decimals[i];
}

using ConsoleColours = ConsoleFixture;

// The value is compared unrounded, so 4.99 against 5 is a fall, and equality is a rise. Zero first
// gets the colour of that comparison and then the normal one, so two calls are expected.
TEST_F(ConsoleColours, ValueColourFallsBelowTheReferenceAndIsNormalForZero) {
    using platform::Colour;
    struct Case {
        float value;
        int16_t reference;
        std::vector<Colour> colours;
    };
    const Case cases[] = {
        {-1.0f, 0, {Colour::fall}},
        {1.0f, 0, {Colour::rise}},
        {3.0f, 5, {Colour::fall}},
        {5.0f, 5, {Colour::rise}},
        {4.99f, 5, {Colour::fall}},
        {0.0f, 0, {Colour::rise, Colour::normal}},
        {0.0f, 5, {Colour::fall, Colour::normal}},
    };
    for (const Case& c : cases) {
        // The recorder is shared by the cases and would otherwise still hold the colours of the
        // one before.
        console.colours.clear();
        valueColour(out, c.value, c.reference);
        EXPECT_EQ(console.colours, c.colours) << c.value << " against " << c.reference;
        // The page colours a value as the console is left.
        EXPECT_EQ(valueRole(c.value, c.reference), c.colours.back()) << c.value;
    }
}

// Neither call may move the column, or a change of colour in the middle of a line would make later
// items wrap too early.
TEST_F(ConsoleColours, ColourAndBellGoToTheConsoleWithoutText) {
    setColour(out, platform::Colour::rise);
    bell(out);
    EXPECT_EQ(console.colours, std::vector<platform::Colour>{platform::Colour::rise});
    EXPECT_EQ(console.bells, 1);
    EXPECT_EQ(console.output, "");
    EXPECT_EQ(out.column, 0);
}

}  // namespace
