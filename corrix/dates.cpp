#include "corrix/dates.h"

#include <vector>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/fatal.h"
#include "common/numeric_value.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when the text starts, after blanks, with a number: an optional sign and then a digit,
// or a point followed by a digit.
bool startsWithNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && isDigit(text[i]);
}

// The fields of a date text: every "-" and "/" ends one, the rest is the last field.
std::vector<std::string> dateFields(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == '-' || c == '/') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

std::optional<float> rowDateNumber(const std::string& text) {
    std::vector<std::string> fields = dateFields(text);
    if (fields.size() != 3) return std::nullopt;
    for (const std::string& field : fields) {
        if (!startsWithNumber(field)) return std::nullopt;
    }
    try {
        int16_t month = toInt16(numericValue(fields[0]));
        int16_t day = toInt16(numericValue(fields[1]));
        int16_t year = toInt16(numericValue(fields[2]));
        if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
        return dateNumberOf(year, month, day);
    } catch (const FatalError&) {
        // A field beyond 16 bits is no month, day or year.
        return std::nullopt;
    }
}
