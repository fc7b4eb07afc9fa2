// The price file of one symbol: one line per trading day, date,open,high,low,close,volume.
#pragma once

#include <limits>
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

// Why a price file is not ranked: the first line that breaks the format, whose date is not
// later than the date of the line before (a file newest first, a line out of place, a day
// given twice), or one of whose price fields (2 to 6) holds text that is not a number (null,
// NaN, n/a, -). An empty field is no fault: it reads as 0.
struct PriceFault {
    enum class Kind { none, dates_out_of_order, not_a_number };
    Kind kind = Kind::none;
    size_t line = 0;  // counted from 1
    explicit operator bool() const { return kind != Kind::none; }
};

// The date number before every date, for the first line of a file.
constexpr float kBeforeFirstDate = std::numeric_limits<float>::lowest();

// "DATES OUT OF ORDER AT LINE 2", "NOT A NUMBER AT LINE 7".
std::string faultText(const PriceFault& fault);

// The first fault of the lines of SYMB.CSV from index `from` to the first blank line, the line
// before `from` dated `previous`. A line that cannot be read at all ends the program as it
// does in readPriceFile.
PriceFault findPriceFault(const std::string& symb, const std::vector<std::string_view>& lines,
                          size_t from = 0, float previous = kBeforeFirstDate);

// The look of the pre-scan, which reads the last line only: when the last line that holds
// anything (index `last`) is not dated later than the line before it, or holds text in a price
// field, the file's first fault (findPriceFault from the start); otherwise none, without
// reading the other lines.
PriceFault lastLinesFault(const std::string& symb, const std::vector<std::string_view>& lines,
                          size_t last);
// The look itself: whether the last line (index `last`) is not dated later than the line
// before it, or holds text in a price field.
bool lastLinesSuspect(const std::string& symb, const std::vector<std::string_view>& lines,
                      size_t last);

// Loads the lines of SYMB.CSV up to the end date into the price history (already sized),
// with zero closes repaired, the ATR ratio, the bar-check warnings and the smoothed close.
// A file with a fault, in the lines loaded or in those after the end date, is not loaded:
// the fault is returned, `last_bar` is 0, the settings are left as they were and nothing is
// written. The bar-check warnings are written once the file is loaded (or before the program
// ends at a fatal error or the Q key, for the bars loaded until then). Q pressed while it
// loads ends the program. An empty file is the fatal error 62; any other fatal error names the file
// and the line. The keyboard is looked at on the first line and then every few milliseconds.
[[nodiscard]] PriceFault readPriceFile(ConsoleOut& out, const std::string& symb,
                                       const std::vector<std::string_view>& lines, float end_date,
                                       IndicatorSettings& settings, PriceHistory& history);
[[nodiscard]] PriceFault readPriceFile(ConsoleOut& out, const std::string& symb,
                                       const std::vector<std::string>& lines, float end_date,
                                       IndicatorSettings& settings, PriceHistory& history);
