// The split and dividend adjustment of the price table.
#pragma once

#include <cstddef>
#include <optional>

#include "corrix/answers.h"
#include "corrix/price_table.h"

// F = 1 / R with R = left / right, both in single precision. A side of 0 (or a ratio that
// is 0 or beyond the single range) ends the run.
float splitFactor(float left_side, float right_side);

// The newest row that the adjustment changes (index into table.rows): the row before the
// newest row dated on or before the adjustment date. Empty when no row is changed.
std::optional<size_t> newestAdjustedRow(const PriceTable& table, float adjustment_date);

// From the newest row backwards, row r - 1 is adjusted when row r is dated on or before the
// adjustment date; the last row is never adjusted. A split multiplies open, high, low and
// close by F and, when the volume is adjusted, divides the volume by F. A dividend takes
// G = 1 - dividend / close from the first row that is adjusted (its close still unadjusted)
// and multiplies the prices of every adjusted row by G; a close of 0 or below there ends the
// run.
void adjustPrices(PriceTable& table, const Answers& answers);
