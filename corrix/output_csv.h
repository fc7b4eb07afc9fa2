// OUTPUT.CSV: the whole price table in the price file format.
#pragma once

#include <string>

#include "corrix/price_table.h"

// One line per row: the date text, open, high, low, close and volume separated by commas
// and ended by carriage return and line feed. Prices are trimmed number texts of singles
// (7 significant digits), the volume of a double (up to 15); no header line.
std::string outputCsvText(const PriceTable& table);

// Replaces the output file (OUTPUT.CSV in the current directory unless the command line
// names another) only once the new contents are complete; a failed write ends the run and
// leaves the previous file in place.
void writeOutputCsv(const PriceTable& table, const std::string& name);
