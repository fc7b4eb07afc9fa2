/*
 * Checks how text is split into items, how items become numbers and what happens when the text
 * runs out. The reader carries its position from call to call, so the expectations in a test hold
 * only in the order written. Failures come as a FatalError, which a helper turns into its number
 * for comparison.
 */
#include "rankora/run/item_reader.h"

#include <gtest/gtest.h>

#include "common/fatal.h"

namespace {

ItemReader readerOf(const std::string& text) {
    ItemReader reader;
    reader.name = "TEST.DAT";
    reader.text = text;
    return reader;
}

// Gives 0 when the action returns normally; exceptions of other types pass through. The plain
// function pointer takes only lambdas without captures, hence the reader as an argument.
int errorOf(void (*action)(ItemReader&), ItemReader& reader) {
    try {
        action(reader);
    } catch (const FatalError& e) {
        return e.number;
    }
    return 0;
}

TEST(ItemReader, ItemsEndAtCommasAndLineEndsWithoutTheirBlanks) {
    ItemReader reader = readerOf("  IBM , \"INT'L, BUSINESS\" ,TECH\r\nMSFT,\r\n,last");
    EXPECT_EQ(readItem(reader), "IBM");
    EXPECT_EQ(readItem(reader), "INT'L, BUSINESS");
    EXPECT_EQ(readItem(reader), "TECH");
    EXPECT_EQ(readItem(reader), "MSFT");
    EXPECT_EQ(readItem(reader), "");  // a comma followed by the line end: an empty item
    // This line begins with a comma, so an empty item comes before "last".
    EXPECT_EQ(readItem(reader), "");
    EXPECT_EQ(readItem(reader), "last");
    EXPECT_TRUE(atEnd(reader));
}

TEST(ItemReader, LineBoundariesAreOnlySeparators) {
    ItemReader reader = readerOf("5\n6\n7, description\n");
    EXPECT_EQ(readInteger(reader), 5);
    EXPECT_EQ(readInteger(reader), 6);
    EXPECT_EQ(readInteger(reader), 7);
    EXPECT_EQ(readItem(reader), "description");
    EXPECT_TRUE(atEnd(reader));
}

TEST(ItemReader, NumbersFromItems) {
    ItemReader reader = readerOf("0.78, 2.5,3.5,abc,7x,-4,1e3\n");
    EXPECT_EQ(readSingle(reader), 0.78f);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(readInteger(reader), 2);
    EXPECT_EQ(readInteger(reader), 4);
    // Text without a leading number counts as 0, and 7x keeps its leading 7.
    EXPECT_EQ(readInteger(reader), 0);
    EXPECT_EQ(readInteger(reader), 7);
    EXPECT_EQ(readInteger(reader), -4);
    EXPECT_EQ(readInteger(reader), 1000);
}

TEST(ItemReader, ReadingPastTheEndIsError62AndBigNumbersOverflow) {
    ItemReader reader = readerOf("1,2\n");
    readItem(reader);
    readItem(reader);
    // The line end after 2 closed the second item and leaves no empty third one.
    EXPECT_EQ(errorOf([](ItemReader& r) { readItem(r); }, reader), 62);

    ItemReader trailing = readerOf("1,");
    readItem(trailing);
    EXPECT_EQ(readItem(trailing), "");  // the comma before the end leaves an empty item
    EXPECT_EQ(errorOf([](ItemReader& r) { readItem(r); }, trailing), 62);

    // 40000 would fit a 32-bit int, yet readInteger refuses it; 1e39 is above the largest single.
    ItemReader big = readerOf("40000\n");
    EXPECT_EQ(errorOf([](ItemReader& r) { readInteger(r); }, big), 6);
    ItemReader huge = readerOf("1e39\n");
    EXPECT_EQ(errorOf([](ItemReader& r) { readSingle(r); }, huge), 6);
}

TEST(ItemReader, RestOfLineKeepsLeadingBlanksAndCommas) {
    ItemReader reader = readerOf("DATA,LIST.TXT,   MY TITLE, WITH COMMA\r\nNEXT,X,\n");
    EXPECT_EQ(readItem(reader), "DATA");
    EXPECT_EQ(readItem(reader), "LIST.TXT");
    EXPECT_EQ(readRestOfLine(reader), "   MY TITLE, WITH COMMA");
    EXPECT_EQ(readItem(reader), "NEXT");
    EXPECT_EQ(readItem(reader), "X");
    // Nothing follows the comma, but the line end is still consumed, so the reader is at the end.
    EXPECT_EQ(readRestOfLine(reader), "");
    EXPECT_TRUE(atEnd(reader));

    // Without the comma after the second item the next line becomes the title.
    ItemReader missing = readerOf("DATA,LIST.TXT\nTHE NEXT LINE\n");
    readItem(missing);
    readItem(missing);
    EXPECT_EQ(readRestOfLine(missing), "THE NEXT LINE");
}

TEST(ItemReader, BlankLinesLeft) {
    ItemReader reader = readerOf("A,B\r\n\r\n  \n");
    readItem(reader);
    readItem(reader);
    // Blank lines are still unread text for atEnd.
    EXPECT_FALSE(atEnd(reader));
    EXPECT_TRUE(onlyBlankLinesLeft(reader));
}

}  // namespace
