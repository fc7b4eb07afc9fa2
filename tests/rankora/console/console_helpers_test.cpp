/*
 * Exercises the prompt helpers against a scripted console: each test feeds answers and keys
 * through a Dialogue, calls a helper, then checks the value, the text shown or the error number
 * thrown. The helpers change the caller's variable in place, and an empty answer leaves it alone.
 * Pacing is tested with the real clock and keeps a mark shared between calls, so that test resets
 * it first.
 */
#include "rankora/console/console_helpers.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/fatal.h"
#include "platform/console.h"

namespace {

// The console is declared before out because out stores its address. A copied Dialogue would still
// write to the console of the original.
struct Dialogue {
    platform::ScriptedConsole console;
    ConsoleOut out{&console};
    explicit Dialogue(std::vector<std::string> answers) : console(std::move(answers)) {}
};

TEST(AskNumber, AnswersRoundHalfToEvenAndTakeTheLeadingNumber) {
    struct Case {
        const char* answer;
        int16_t expected;
    };
    // Every case starts from 3, which the empty answer keeps, while "abc" has no leading number
    // and gives 0. Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, .5 to 0.
    const Case cases[] = {
        {"", 3},      {"2.5", 2},   {"3.5", 4},   {"7abc", 7},        {"abc", 0},
        {"  12", 12}, {"-2.5", -2}, {"1e2", 100}, {"-32768", -32768}, {"32767.4", 32767},
        {"+5", 5},    {".5", 0},    {"1.5", 2},
    };
    for (const Case& c : cases) {
        Dialogue d({c.answer});
        int16_t value = 3;
        askNumber(d.out, value);
        EXPECT_EQ(value, c.expected) << "answer '" << c.answer << "'";
    }
}

TEST(AskNumber, ShowsTheValueInBracketsAfterTheQuestion) {
    Dialogue d({"4"});
    writeText(d.out, "ENTER CHOICE ");
    int16_t value = 3;
    askNumber(d.out, value);
    EXPECT_EQ(d.console.output, "ENTER CHOICE  [ 3 ] ? 4\n");
    EXPECT_EQ(d.out.column, 0);

    Dialogue negative({""});
    int16_t minus = -12;
    askNumber(negative.out, minus);
    // The minus sign takes the place of the blank that stands before a positive number, as in "[ 3
    // ]".
    EXPECT_EQ(negative.console.output, " [-12 ] ? \n");
}

TEST(AskNumber, DiscardsKeysTypedAheadBeforeAsking) {
    Dialogue d({""});
    d.console.keys = {'9', '\n'};
    int16_t value = 5;
    askNumber(d.out, value);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(d.console.keys.empty());
    EXPECT_EQ(d.console.discard_calls, 1);
}

TEST(AskNumber, BeyondSixteenBitsIsOverflow) {
    // The range is checked after rounding: 32767.5 goes to the even 32768 and overflows, whereas
    // 32767.4 above still fits as 32767.
    for (const char* answer : {"32767.5", "40000", "-32769", "1e10"}) {
        Dialogue d({answer});
        int16_t value = 0;
        try {
            askNumber(d.out, value);
            ADD_FAILURE() << answer << " accepted";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 6) << answer;
        }
    }
}

TEST(AskNumber, AnExhaustedInputEndsTheProgram) {
    Dialogue d({});
    int16_t value = 1;
    try {
        askNumber(d.out, value);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 62);
    }
}

TEST(AskText, KeepsOnEmptyAndTrimsTheAnswer) {
    struct Case {
        const char* answer;
        const char* expected;
    };
    // Only a truly empty answer keeps the default. Blanks alone are an answer, trimmed to an empty
    // text.
    const Case cases[] = {{"", "N"}, {"  y  ", "y"}, {"REPORT.TXT", "REPORT.TXT"}, {"   ", ""}};
    for (const Case& c : cases) {
        Dialogue d({c.answer});
        std::string value = "N";
        askText(d.out, value);
        EXPECT_EQ(value, c.expected) << "answer '" << c.answer << "'";
    }
    Dialogue d({""});
    d.console.keys = {'x'};
    writeText(d.out, "CHANGE .CSV END DATE (Y/N)?");
    std::string value = "N";
    askText(d.out, value);
    EXPECT_EQ(d.console.output, "CHANGE .CSV END DATE (Y/N)? [ N ] ? \n");
    EXPECT_TRUE(d.console.keys.empty());
}

TEST(PressEnter, AsksAndWaitsForALine) {
    Dialogue d({"whatever"});
    d.console.keys = {'a'};
    pressEnter(d.out);
    EXPECT_EQ(d.console.output, "PRESS ENTER TO CONTINUE? whatever\n");
    EXPECT_TRUE(d.console.keys.empty());
}

TEST(IsBlank, OnlyBlanksCount) {
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank("   "));
    EXPECT_FALSE(isBlank("\t"));
    EXPECT_FALSE(isBlank(" a "));
}

TEST(IntText, NoBlanks) {
    EXPECT_EQ(intText(14), "14");
    EXPECT_EQ(intText(-3), "-3");
    EXPECT_EQ(intText(0), "0");
    EXPECT_EQ(intText(-32768), "-32768");
}

TEST(Pace, WaitsBetweenCallsOnlyWhenWatched) {
    using Clock = std::chrono::steady_clock;
    Dialogue watched({});
    watched.console.watched_ = true;
    resetPace();
    auto start = Clock::now();
    pace(watched.out);  // the mark starts at midnight: no wait
    double first = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(first, 0.05);
    // The first call did not wait, so these two account for both waits. The lower bound is 2 *
    // 0.0627, about 0.125 seconds.
    pace(watched.out);
    pace(watched.out);
    double three = std::chrono::duration<double>(Clock::now() - start).count();
    // The clock is read in single precision: near the end of a day a reading is exact to
    // about 8 ms, so a single wait may come out that much shorter.
    EXPECT_GE(three, 2 * (0.0707 - 0.008));

    Dialogue unwatched({});
    auto again = Clock::now();
    for (int i = 0; i < 5; ++i)
        pace(unwatched.out);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - again).count(), 0.05);
}

}  // namespace
