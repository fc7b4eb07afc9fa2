// Every result a symbol keeps is a number: a NaN or an infinity is never stored for the
// report, the export or any later output to meet.
#pragma once

#include <cstdint>

#include "rankora/tables/run_tables.h"

// Ends the program with the fatal error 6 (overflow) when a result of the symbol in slot
// `sym` is a NaN or an infinity, in its columns 1 to `active_columns` or among its
// once-per-symbol results. The message names the symbol, the column (as the export names
// it, upper-cased, after the settings column it belongs to) and the value.
void requireFiniteResults(const RunTables& tables, int16_t sym, int active_columns);
