// The price file of one symbol: one line per trading day, date,open,high,low,close,volume.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text_out.h"
#include "rankora/tables/run_tables.h"

// The fields of a price-file line, 1 to k (index 0 is unused), the date of field 1
// normalised to MM/DD/YYYY. More than 10 fields is the fatal error 9.
std::vector<std::string> splitCsvLine(const std::string& line);

// Ends the program with the error, its detail put after the name of the price file of
// SYMB and the line number (counted from 1).
[[noreturn]] void failAtLine(const FatalError& error, const std::string& symb, size_t line);

// Loads the lines of SYMB.CSV up to the end date into the price history (already sized),
// with zero closes repaired, the ATR ratio, the bar-check warnings and the smoothed close.
// Q pressed while it loads ends the program. An empty file is the fatal error 62; any
// other fatal error names the file and the line. The keyboard is looked at on the first line
// and then every few milliseconds.
void readPriceFile(ConsoleOut& out, const std::string& symb,
                   const std::vector<std::string_view>& lines, float end_date,
                   IndicatorSettings& settings, PriceHistory& history);
void readPriceFile(ConsoleOut& out, const std::string& symb, const std::vector<std::string>& lines,
                   float end_date, IndicatorSettings& settings, PriceHistory& history);
