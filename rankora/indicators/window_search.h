// The highest and the lowest value of a series over the n bars ending at bar b (bars
// b - n + 1 to b), alone or with the date and the age of the bar that holds it. The search
// starts from 0 (highest) or 1000000 (lowest) and only a strictly higher (lower) value
// replaces the current one, so ties keep the earliest bar, and a window that never beats
// the start value yields the start value. An n below 1 is raised to 1 in the caller's
// variable.
#pragma once

#include <cstdint>
#include <string>

#include "common/text_out.h"
#include "rankora/tables/run_tables.h"

// The highest (lowest) value; 0 when b is less than n.
float highestValue(int16_t& n, const Series& series, int16_t b);
float lowestValue(int16_t& n, const Series& series, int16_t b);

// The date text of the bar holding the highest (lowest) value, and its age b minus its bar
// number in `age`. A window that never beats the start value gives an empty date text and
// an age of b. When b is less than n: a beep, an empty date text and `age` unchanged.
std::string highestWithDate(ConsoleOut& out, int16_t& n, const Series& series,
                            const Table<std::string>& dates, int16_t b, int16_t& age);
std::string lowestWithDate(ConsoleOut& out, int16_t& n, const Series& series,
                           const Table<std::string>& dates, int16_t b, int16_t& age);
