/*
 * Turns the text of a price file into rows, ending the run at the first line that breaks the
 * format. The file is loaded whole and split into lines, blank lines at the end and a header are
 * set aside, and each remaining line becomes a row that is checked against the row before it.
 * Because of that check the rows must be read in file order. Each row keeps its line number, so
 * later messages can still point into the file.
 */
#include "corrix/price_table.h"

#include <optional>

#include "common/fatal.h"
#include "common/numeric_value.h"
#include "corrix/dates.h"
#include "corrix/failure.h"
#include "platform/files.h"

namespace {

// The order of the six fields is also fixed by the name table in fieldValue and by the indexes in
// readRow; a change here must be made in all three.
constexpr size_t kRecordFields = 6;

bool isLineBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

// A field without the blanks around it and without one pair of enclosing double quotes.
std::string cleanField(const std::string& field) {
    // Blanks go before the quotes, so blanks inside the quotes stay: " 12 " in quotes keeps its
    // two spaces. A lone quote is too short to be a pair and is kept.
    size_t first = field.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = field.find_last_not_of(" \t\r");
    std::string text = field.substr(first, last - first + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

// Quotes do not protect a comma here: "1,234" in quotes gives two fields and so a wrong field
// count. A comma at the end of the line adds an empty last field.
std::vector<std::string> lineFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            fields.push_back(cleanField(line.substr(start)));
            return fields;
        }
        fields.push_back(cleanField(line.substr(start, comma - start)));
        start = comma + 1;
    }
}

std::string linePlace(const std::string& file_name, int line) {
    return file_name + " LINE " + std::to_string(line);
}

// The numeric value of a price or volume field; text that is not a number ends the run.
double fieldValue(const std::string& place, const std::vector<std::string>& fields, size_t k) {
    static const char* const kNames[kRecordFields] = {"DATE", "OPEN",  "HIGH",
                                                      "LOW",  "CLOSE", "VOLUME"};
    // fieldNumber clears this flag when the text is not a number.
    bool number = true;
    double value = fieldNumber(fields[k], number);
    if (!number) {
        failRun(place + ": THE " + kNames[k] + " \"" + fields[k] +
                "\" IS NOT A NUMBER; A DAY WITHOUT PRICES HAS NO LINE IN A PRICE FILE");
    }
    return value;
}

// Row of a line, the row before it (none for the first) for the order of the dates.
PriceRow readRow(const std::string& file_name, const std::string& line, int line_number,
                 const PriceRow* before) {
    std::string place = linePlace(file_name, line_number);
    if (isLineBlank(line)) {
        failRun(place +
                " IS BLANK; A RECORD NEEDS SIX FIELDS: DATE, OPEN, HIGH, LOW, CLOSE, "
                "VOLUME");
    }
    std::vector<std::string> fields = lineFields(line);
    if (fields.size() != kRecordFields) {
        failRun(place + " HAS " + std::to_string(fields.size()) +
                " FIELDS; A RECORD NEEDS SIX: DATE, OPEN, HIGH, LOW, CLOSE, VOLUME");
    }
    PriceRow row;
    row.line = line_number;
    row.date_text = fields[0];
    std::optional<float> date_number = rowDateNumber(row.date_text);
    if (!date_number) {
        failRun(place + ": THE DATE \"" + row.date_text +
                "\" DOES NOT HOLD MONTH, DAY AND YEAR (FOR EXAMPLE 06/15/2009)");
    }
    row.date_number = *date_number;
    // Written as "not later" so that an equal date is refused too, which keeps the rows to one per
    // day.
    if (before != nullptr && !(row.date_number > before->date_number)) {
        failRun(place + ": DATES OUT OF ORDER: " + row.date_text + " IS NOT LATER THAN " +
                before->date_text +
                " ON THE LINE BEFORE; A PRICE FILE RUNS OLDEST FIRST, "
                "ONE LINE A DAY");
    }
    // A FatalError from a conversion knows nothing of the file, so it is reported again with the
    // file name and line, keeping its error number.
    try {
        row.open = toSingle(fieldValue(place, fields, 1));
        row.high = toSingle(fieldValue(place, fields, 2));
        row.low = toSingle(fieldValue(place, fields, 3));
        row.close = toSingle(fieldValue(place, fields, 4));
        // The volume stays a double, while the four prices are narrowed to single.
        row.volume = fieldValue(place, fields, 5);
    } catch (const FatalError& error) {
        failRun(place + ": A NUMBER IS BEYOND THE RANGE OF ITS FIELD (" + errorText(error) + ")",
                error.number);
    }
    return row;
}

}  // namespace

PriceTable parsePriceTable(const std::string& file_name, const std::string& contents) {
    // A carriage return alone ends a line too: files whose line ends are mixed.
    std::vector<std::string> lines = platform::splitLinesAtEveryEnd(contents);
    size_t end = lines.size();
    // Only the blank lines at the end are dropped; one between records still reaches readRow and
    // ends the run.
    while (end > 0 && isLineBlank(lines[end - 1]))
        --end;
    size_t first = 0;
    // The match is case-sensitive and looks at the very first line alone, so "DATE" is not taken
    // for a header.
    if (end > 0 && lines[0].compare(0, 4, "Date") == 0) first = 1;

    PriceTable table;
    table.file_name = file_name;
    // With only a header, first and end are both 1; with no text at all both are 0.
    if (first >= end) {
        failRun(file_name +
                (first == 1 ? " HAS A HEADER LINE BUT NO DATA ROWS" : " HAS NO DATA ROWS"));
    }
    table.rows.reserve(end - first);
    for (size_t i = first; i < end; ++i) {
        const PriceRow* before = table.rows.empty() ? nullptr : &table.rows.back();
        table.rows.push_back(readRow(file_name, lines[i], int(i + 1), before));
    }
    return table;
}

PriceTable readPriceTable(const std::string& file_name) {
    std::string contents;
    int error = platform::readTextFile(file_name, contents);
    if (error != 0) {
        failRun("CANNOT OPEN THE INPUT FILE " + (file_name.empty() ? "(NO NAME)" : file_name) +
                    ": " + errorMeaning(error) + " (ERROR #" + std::to_string(error) + ")",
                error);
    }
    return parsePriceTable(file_name, contents);
}

std::string rowPlace(const PriceTable& table, const PriceRow& row) {
    return linePlace(table.file_name, row.line);
}
