// The price table of corrix: one row per data line of the input file, oldest first.
#pragma once

#include <string>
#include <vector>

struct PriceRow {
    std::string date_text;  // as read, without blanks or double quotes around it
    float open = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    double volume = 0;
    float date_number = 0;
    int line = 0;  // line number in the input file, for messages
};

struct PriceTable {
    std::string file_name;  // as the user named it
    std::vector<PriceRow> rows;
};

// Reads the rows from the text of a price file. A line ends at a line feed, a carriage return
// and line feed, or a carriage return alone. When the first line starts with "Date" it is a
// header and is skipped; blank lines at the end of the file are ignored. Every other line is
// one record of exactly six fields separated by commas: date, open, high, low, close and
// volume. A line with more or fewer fields, a date that does not hold month, day and year, a
// date not later than the one of the line before, a price or volume field holding text that
// is not a number (an empty one reads as 0), a number beyond the range of its field, or a
// file without data rows ends the run with a message naming the file and the line.
PriceTable parsePriceTable(const std::string& file_name, const std::string& contents);

// Opens the named file (a directory may be part of the name, with "\" or "/") and reads
// its rows; a file that cannot be read ends the run.
PriceTable readPriceTable(const std::string& file_name);

// "DATA\IBM.CSV LINE 3", the place of a row in messages.
std::string rowPlace(const PriceTable& table, const PriceRow& row);
