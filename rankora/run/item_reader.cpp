/*
 * Walks a text held whole in memory with one position; a read moves it past the item and the
 * single separator behind it. readInteger and readSingle convert what readItem returns, while
 * readRestOfLine shares the position but treats commas as text. The after_comma flag passes from
 * one call to the next and tells a file that ends in an open comma from one that is used up.
 */
#include "rankora/run/item_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/arith.h"
#include "common/fatal.h"
#include "common/numeric_value.h"
#include "platform/files.h"

namespace {

// The position must be inside the text, so callers test that first. A '\r' counts only with '\n'
// behind it; a lone one stays part of the item.
bool atLineEnd(const ItemReader& reader) {
    const std::string& t = reader.text;
    size_t p = reader.pos;
    return t[p] == '\n' || (t[p] == '\r' && p + 1 < t.size() && t[p + 1] == '\n');
}

void skipLineEnd(ItemReader& reader) {
    if (reader.text[reader.pos] == '\r') ++reader.pos;
    ++reader.pos;
}

[[noreturn]] void pastEnd(const ItemReader& reader) {
    fatalError(kInputPastEnd, "FILE " + reader.name + " ENDS TOO EARLY");
}

}  // namespace

int openItemReader(ItemReader& reader, const std::string& name) {
    reader = ItemReader{};
    reader.name = name;
    return platform::readTextFile(name, reader.text);
}

void openItemReaderOrStop(ItemReader& reader, const std::string& name) {
    int error = openItemReader(reader, name);
    if (error != 0) fatalError(error, "FILE " + name);
}

bool atEnd(const ItemReader& reader) {
    return reader.pos >= reader.text.size();
}

bool onlyBlankLinesLeft(const ItemReader& reader) {
    for (size_t p = reader.pos; p < reader.text.size(); ++p) {
        char c = reader.text[p];
        if (c != ' ' && c != '\r' && c != '\n') return false;
    }
    return true;
}

std::string readItem(ItemReader& reader) {
    if (atEnd(reader)) {
        // A comma right before the end of the file leaves one empty item.
        if (!reader.after_comma) pastEnd(reader);
        // Cleared so that the empty item is given once: "A," yields "A", then an empty text, then
        // the fatal error.
        reader.after_comma = false;
        return {};
    }
    const std::string& t = reader.text;
    while (reader.pos < t.size() && t[reader.pos] == ' ')
        ++reader.pos;
    std::string item;
    bool quoted = reader.pos < t.size() && t[reader.pos] == '"';
    if (quoted) {
        ++reader.pos;
        // A quoted text cannot run over a line end, so a missing closing quote costs no more than
        // the rest of its line.
        while (reader.pos < t.size() && t[reader.pos] != '"' && !atLineEnd(reader))
            item += t[reader.pos++];
        if (reader.pos < t.size() && t[reader.pos] == '"') ++reader.pos;
        // Whatever stands between the closing quote and the separator is ignored.
        while (reader.pos < t.size() && t[reader.pos] != ',' && !atLineEnd(reader))
            ++reader.pos;
    } else {
        while (reader.pos < t.size() && t[reader.pos] != ',' && !atLineEnd(reader))
            item += t[reader.pos++];
        // An item of blanks alone finds no last character and is erased from 0. Quoted items skip
        // this and keep their trailing blanks.
        size_t last = item.find_last_not_of(' ');
        item.erase(last == std::string::npos ? 0 : last + 1);
    }
    reader.after_comma = false;
    // Just one separator is taken, so "A,,B" gives an empty item in the middle and an empty line
    // counts as one empty item.
    if (reader.pos < t.size()) {
        if (t[reader.pos] == ',') {
            ++reader.pos;
            reader.after_comma = true;
        } else {
            skipLineEnd(reader);
        }
    }
    return item;
}

int16_t readInteger(ItemReader& reader) {
    std::string item = readItem(reader);
    double value = numericValue(item);
    // The bounds fit rounding half to even: -32768.5 becomes -32768, while 32767.5 would become
    // 32768. The negated form also refuses a NaN.
    if (!(value >= -32768.5 && value < 32767.5))
        fatalError(kOverflow, "VALUE " + item + " IN FILE " + reader.name);
    return toInt16(value);
}

float readSingle(ItemReader& reader) {
    std::string item = readItem(reader);
    double value = numericValue(item);
    if (!(std::fabs(value) <= double(FLT_MAX)))
        fatalError(kOverflow, "VALUE " + item + " IN FILE " + reader.name);
    return float(value);
}

std::string readRestOfLine(ItemReader& reader) {
    if (atEnd(reader)) {
        if (!reader.after_comma) pastEnd(reader);
        reader.after_comma = false;
        return {};
    }
    std::string line;
    while (reader.pos < reader.text.size() && !atLineEnd(reader))
        line += reader.text[reader.pos++];
    if (reader.pos < reader.text.size()) skipLineEnd(reader);
    reader.after_comma = false;
    return line;
}

int lineOfNextItem(const ItemReader& reader) {
    int line = 1;
    size_t end = std::min(reader.pos, reader.text.size());
    // Counts the line ends already passed: in "A,B\nC" the answer is 1 after A and 2 after B.
    for (size_t p = 0; p < end; ++p)
        if (reader.text[p] == '\n') ++line;
    return line;
}
