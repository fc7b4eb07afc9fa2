// Date numbers of corrix: year + day of year / 366 in single precision, for the
// adjustment date and for the date text of every row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// year + N / 366 with N = INT(275 * month / 9) - K * INT((month + 9) / 12) + day - 30 and
// K = 1 in a year divisible by 4, 2 otherwise. 275 * month beyond 16 bits is the fatal
// error 6.
float dateNumberOf(int16_t year, int16_t month, int16_t day);

// The date number of a row's date text: month, day and year are the numeric values of its
// three fields separated by "-" or "/", rounded to 16 bits. Empty when the text does not
// hold exactly three fields that start with a number, with a month of 1 to 12 and a day of
// 1 to 31.
std::optional<float> rowDateNumber(const std::string& text);
