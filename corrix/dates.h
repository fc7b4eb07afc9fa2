// Date numbers of corrix: year + day of year / 366 in single precision, for the
// adjustment date and for the date text of every row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The date number of a row's date text: month, day and year are the numeric values of its
// three fields separated by "-" or "/", rounded to 16 bits. Empty when the text does not
// hold exactly three fields that start with a number, with a month of 1 to 12 and a day of
// 1 to 31.
std::optional<float> rowDateNumber(const std::string& text);
