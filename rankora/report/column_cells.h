// The 11-character cells of a symbol group: one per row and active column.
#pragma once

#include <cstdint>
#include <string>

#include "common/text_out.h"
#include "rankora/tables/run_tables.h"

// Wide percent: "###.#" up to a magnitude of 99.95, otherwise "#####".
void writeWidePercent(ReportOut& out, float value);
// Oscillator: "##.#" up to a magnitude of 99.95, otherwise "####".
void writeOscillator(ReportOut& out, float value);
// "(" below 50, otherwise a blank.
void writeHalfMark(ReportOut& out, float value);
// "+" above 0, "-" below 0, a blank at 0.
void writeSignMark(ReportOut& out, float value);
// "+" for direction 1, "-" for -1, a blank otherwise.
void writeDirectionMark(ReportOut& out, int16_t direction);
// A count with "#" below 10, "##" below 100, otherwise "###".
void writeCount(ReportOut& out, int16_t count);
// The channel state rounded: "L" for 1, "S" for 0, "-" otherwise.
void writeChannelMark(ReportOut& out, float state);

// Writes the cell of a row (1 ROC_W to 11 ROC) from the symbol's results in one column;
// signal_text is the symbol's signal text in that column (row 1 only).
void writeCell(ReportOut& out, int16_t row, const CellResults& cell,
               const std::string& signal_text);
