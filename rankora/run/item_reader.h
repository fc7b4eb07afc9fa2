// Reading list files item by item: items are separated by commas or line ends, surrounding
// blanks are ignored, and a text in double quotes may hold commas.
#pragma once

#include <cstdint>
#include <string>

struct ItemReader {
    std::string name;  // the file name as given, for messages
    std::string text;  // the whole file
    size_t pos = 0;
    bool after_comma = false;  // the previous item ended at a comma
};

// Reads the whole file; returns 0 or the error number of the failed open.
int openItemReader(ItemReader& reader, const std::string& name);
// Opens the file or ends the program with the error of the failed open, naming the file.
void openItemReaderOrStop(ItemReader& reader, const std::string& name);

// True when nothing is left to read.
bool atEnd(const ItemReader& reader);
// True when nothing but blanks and line ends is left to read.
bool onlyBlankLinesLeft(const ItemReader& reader);

// The next item. Reading past the end of the file is the fatal error 62.
std::string readItem(ItemReader& reader);
// The numeric value of the next item (0 for a text that does not start with a number),
// rounded half to even to 16 bits (beyond that the fatal error 6).
int16_t readInteger(ItemReader& reader);
// The numeric value of the next item in single precision.
float readSingle(ItemReader& reader);
// The line (from 1) where the next item starts.
int lineOfNextItem(const ItemReader& reader);
// The rest of the current line, unchanged; the line end is consumed.
std::string readRestOfLine(ItemReader& reader);
