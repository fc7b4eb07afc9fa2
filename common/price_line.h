// The price file line: date, open, high, low, close and volume, as both programs write it.
#pragma once

#include <string>
#include <string_view>

// Appends one line: the date text, then open, high, low and close as trimmed number texts of
// singles (7 significant digits) and the volume as that of a double (up to 15), separated by
// commas and ended by carriage return and line feed. No quoting, no header.
void appendPriceLine(std::string& text, std::string_view date_text, float open, float high,
                     float low, float close, double volume);
