/*
 * Drives the scripted console directly and compares the text it gathers in output. Scripted
 * answers come back in order and are echoed, screen effects leave marks in the text on request,
 * and queued keys can be polled or thrown away.
 */
#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

TEST(ScriptedConsole, AnswersAreEchoedInOrderUntilTheyRunOut) {
    platform::ScriptedConsole console({"12", ""});
    console.write("ENTER CHOICE ? ");
    EXPECT_EQ(console.readLine(), "12");
    console.write("NAME ? ");
    EXPECT_EQ(console.readLine(), "");
    console.write("MORE ? ");
    // Both answers are used up, so nullopt comes back, again on a repeated call. No newline is
    // echoed for it, which is why the output stops right after "MORE ? ".
    EXPECT_EQ(console.readLine(), std::nullopt);
    EXPECT_EQ(console.readLine(), std::nullopt);
    EXPECT_EQ(console.output, "ENTER CHOICE ? 12\nNAME ? \nMORE ? ");
}

TEST(ScriptedConsole, EffectsShowOnlyWhenMarked) {
    for (bool marked : {false, true}) {
        platform::ScriptedConsole console;
        console.mark_effects = marked;
        console.clearScreen();
        console.setColour(platform::Colour::rise);
        console.write("BUY");
        console.setColour(platform::Colour::fall);
        console.write("SEL");
        console.setColour(platform::Colour::normal);
        console.bell();
        EXPECT_EQ(console.output, marked ? "<CLS><R>BUY<F>SEL<N><BEL>" : "BUYSEL");
    }
}

TEST(ScriptedConsole, KeysArePolledOneByOneAndDiscardedTogether) {
    platform::ScriptedConsole console;
    console.keys = {'q', 'x', 'y'};
    EXPECT_EQ(console.pollKey(), 'q');
    console.discardKeys();
    EXPECT_EQ(console.pollKey(), -1);
    console.discardKeys();
    EXPECT_EQ(console.discard_calls, 2);
    EXPECT_EQ(console.output, "");
}

}  // namespace
