/*
 * Runs the end date dialogue against scripted answers and checks its two results: the returned
 * year with its day fraction, and the printed text. Answers are taken in the order of the prompts
 * and are echoed into the compared output, so a changed prompt order or blank line fails here. The
 * CSV date passed in supplies the defaults that Enter keeps.
 */
#include "rankora/input/end_date.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/console.h"

namespace {

// Takes the day from the platform clock, so the expected text holds on whatever day the test runs.
std::string todayText() {
    platform::CalendarDay d = platform::today();
    char text[16];
    snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
    return text;
}

TEST(AskEndDate, KeepingTheCsvDate) {
    platform::ScriptedConsole console({""});
    ConsoleOut out{&console};
    float end = askEndDate(out, "10/16/2009");
    // 16 October 2009: INT(275 * 10 / 9) - INT(19 / 12) * 2 + (16 - 30) = 305 - 2 - 14 = 289.
    EXPECT_EQ(end, float(2009 + 289.0 / 366));
    EXPECT_EQ(console.output, "TODAYS DATE:    " + todayText() +
                                  "\n"
                                  ".CSV END DATE:  10/16/2009\n"
                                  "\n"
                                  "CHANGE .CSV END DATE (Y/N)? [ N ] ? \n"
                                  "\n"
                                  "\n");
}

TEST(AskEndDate, EnteringAnEarlierDate) {
    // y opens the entry, Enter keeps the year 2009, then 9 and 30 replace 10 and 16.
    platform::ScriptedConsole console({"y", "", "9", "30"});
    ConsoleOut out{&console};
    float end = askEndDate(out, "10/16/2009");
    // 30 September 2009: INT(275 * 9 / 9) - INT(18 / 12) * 2 + (30 - 30) = 273.
    EXPECT_EQ(end, float(2009 + 273.0 / 366));
    EXPECT_EQ(console.output, "TODAYS DATE:    " + todayText() +
                                  "\n"
                                  ".CSV END DATE:  10/16/2009\n"
                                  "\n"
                                  "CHANGE .CSV END DATE (Y/N)? [ N ] ? y\n"
                                  "\n"
                                  "  ( USE .CSV END DATE OR LESSER )\n"
                                  "END DATE:\n"
                                  "  ENTER YEAR (####) [ 2009 ] ? \n"
                                  "  ENTER MONTH  (##) [ 10 ] ? 9\n"
                                  "  ENTER DAY    (##) [ 16 ] ? 30\n"
                                  "\n"
                                  "\n");
}

TEST(AskEndDate, AnyAnswerButNStartsTheEntryAndEnterKeepsEveryPart) {
    // 9 March 2009: INT(275 * 3 / 9) - INT(12 / 12) * 2 + (9 - 30) = 91 - 2 - 21 = 68.
    const float march_9 = float(2009 + 68.0 / 366);
    // "no" starts the entry too: the whole answer counts, not its first letter.
    for (const char* answer : {"Y", "x", "no"}) {
        platform::ScriptedConsole console({answer, "", "", ""});
        ConsoleOut out{&console};
        EXPECT_EQ(askEndDate(out, "3/9/2009"), march_9) << answer;
        EXPECT_NE(console.output.find("END DATE:\n"), std::string::npos) << answer;
    }
    // Both paths return the same date here, so only the missing heading shows that n skipped the
    // entry.
    platform::ScriptedConsole lower({"n"});
    ConsoleOut out{&lower};
    EXPECT_EQ(askEndDate(out, "3/9/2009"), march_9);
    EXPECT_EQ(lower.output.find("END DATE:\n"), std::string::npos);
}

}  // namespace
