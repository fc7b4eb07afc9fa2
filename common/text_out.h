// Output streams with a current column: the console (80 columns, colours) and the
// report file (no width, carriage return + line feed), and the primitives that position
// and fit text on them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"

struct ConsoleOut {
    platform::Console* console = nullptr;
    int column = 0;  // characters written since the last line end
};

// A text file of the run. With a file the bytes go into it as they are formed, a piece at a
// time; without one they stay in `text`.
struct ReportOut {
    std::string text;  // the bytes not yet written to the file
    int column = 0;
    platform::PendingFile* file = nullptr;
};

// Writes what `text` holds to the file (nothing without one).
void flushReport(ReportOut& out);

// A string item. On the console an item that does not fit into what is left of the
// 80-column line starts a new line first (unless the line is still empty).
void writeText(ConsoleOut& out, std::string_view text);
void writeText(ReportOut& out, std::string_view text);

void lineEnd(ConsoleOut& out);
void lineEnd(ReportOut& out);
// Writes what another report output formed (its text, its column left as the column).
void writeReportPart(ReportOut& out, const ReportOut& part);

// Plain number item: numberText followed by one blank.
void writeNumber(ConsoleOut& out, int16_t value);
void writeNumber(ConsoleOut& out, float value);
void writeNumber(ConsoleOut& out, double value);
void writeNumber(ReportOut& out, int16_t value);
void writeNumber(ReportOut& out, float value);
void writeNumber(ReportOut& out, double value);

// formatPictured written as a string item.
void writePictured(ConsoleOut& out, std::string_view picture, double value);
void writePictured(ReportOut& out, std::string_view picture, double value);

// Moves to the 1-based tab stop n (folded back by the line width, 80 on the console and
// 255 in the report); a stop already passed starts a new line first.
void tabTo(ConsoleOut& out, int n);
void tabTo(ReportOut& out, int n);

void blanks(ConsoleOut& out, int count);
void blanks(ReportOut& out, int count);

// The integer with the smallest of "#", "##", "###", "####" that suits it.
void writeFittedCount(ConsoleOut& out, int16_t value);
void writeFittedCount(ReportOut& out, int16_t value);

// A sign text ("-", a blank when sign_slot is not 0, or nothing) and the magnitude with an
// integer picture fitted to its size and a fraction picture of `decimals` places.
void writeFittedSigned(ConsoleOut& out, float value, int16_t decimals, int16_t sign_slot);
void writeFittedSigned(ReportOut& out, float value, int16_t decimals, int16_t sign_slot);

// The rounding margin that writeFittedSigned uses for a count of decimals: 0.5, 0.95,
// 0.995, 0.9995 or 0.99995 as singles (0 for a negative count).
float fittedMargin(int16_t decimals);

void setColour(ConsoleOut& out, platform::Colour colour);
// Fall colour when value is below reference, rise colour otherwise; normal when value is 0.
void valueColour(ConsoleOut& out, float value, int16_t reference);
// The colour role valueColour leaves a value in.
platform::Colour valueRole(float value, int16_t reference);
void bell(ConsoleOut& out);
