// Ranking the processed symbols by one value per symbol, largest first.
#pragma once

#include <cstdint>

#include "rankora/tables/run_tables.h"

// The value that sort type ranks symbol slot on: a result of the sort column for the
// column types, the trailing stop or the per-symbol RSI signal line for types 12 to 14
// (the column is not read for these). A 16-bit result is taken exactly as a single.
float sortKey(const RunTables& tables, int16_t slot, int16_t sort_type, int16_t sort_column);

// Fills sort_key and sort_index of positions 1 to n: afterwards sort_index of position k
// is the slot shown at rank k. The exchange sort compares every position with every
// position and never exchanges equal keys, so the order of ties is the one it produces; the
// fast form forms the same order without comparing every pair (the exchange sort itself runs when a
// key is NaN).
void rankSymbols(RunTables& tables, int16_t n, int16_t sort_type, int16_t sort_column);
