// OUTPUT.CSV: the whole price table in the price file format.
#pragma once

#include <string>

#include "corrix/price_table.h"

// One price file line per row (see common/price_line.h), oldest first; no header line.
std::string outputCsvText(const PriceTable& table);

// Replaces the output file (OUTPUT.CSV in the current directory unless the command line
// names another) only once the new contents are complete; a failed write ends the run and
// leaves the previous file in place.
void writeOutputCsv(const PriceTable& table, const std::string& name);
