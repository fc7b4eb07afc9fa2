/*
 * Writes text, numbers and pictured values to a console or a report through matching overloads.
 * Both targets keep a column, which tabTo and the line ends depend on. Console text goes straight
 * out and moves to a new line when it would pass column 80; report text is not wrapped but gathers
 * in memory and goes to the file in large pieces. What is left below one piece stays in memory
 * until flushReport is called, and a report without a file keeps all its text.
 */
#include "common/text_out.h"

#include <string>

#include "common/number_text.h"
#include "common/picture.h"

namespace {

constexpr int kConsoleWidth = 80;
// Used for tab stops only; report lines may grow longer.
constexpr int kReportWidth = 255;

// The column counts every character written since the last line end, also past the right
// edge: after a line of exactly 80 characters the next item starts a new line.
void putConsole(ConsoleOut& out, const std::string& text) {
    if (text.empty()) return;
    out.console->write(text);
    out.column += static_cast<int>(text.size());
}

// The target column (0-based) of a 1-based tab stop on a line of the given width.
int tabTarget(int stop, int width) {
    // Stops past the width wrap around: on the console 85 becomes stop 5, column 4. A remainder of
    // 0, as for 160, gives column 0, like a stop of zero or less.
    if (stop > width) stop %= width;
    return stop <= 0 ? 0 : stop - 1;
}

// Gives one place for each digit from 0 to 9999. Five-digit and negative values do not fit their
// picture, so formatPictured puts "%" in front: 12345 gives "%12345".
std::string fittedCountPicture(int16_t value) {
    std::string picture = "#";
    if (value > 9) picture = "##";
    if (value > 99) picture = "###";
    if (value > 999) picture = "####";
    return picture;
}

// The sign text and the picture of writeFittedSigned.
struct FittedSigned {
    std::string sign;
    std::string picture;
    double magnitude = 0;
};

// The sign is kept apart from the magnitude, so the picture is sized for the digits alone. It
// follows the value before rounding: -0.04 with one decimal gives "-" and "0.0".
FittedSigned fitSigned(float value, int16_t decimals, int16_t sign_slot) {
    const char* sign = "";
    if (value < 0) {
        sign = "-";
    } else if (sign_slot != 0) {
        sign = " ";
    }
    const float magnitude = value < 0 ? -value : value;
    const double wide = static_cast<double>(magnitude);

    const char* fraction = "";
    if (decimals == 1) fraction = ".#";
    if (decimals == 2) fraction = ".##";
    if (decimals == 3) fraction = ".###";
    if (decimals >= 4) fraction = ".####";

    // Limits are formed in double from the single margin, so a value that rounds up to
    // one more integer digit gets the wider picture.
    const double margin = static_cast<double>(fittedMargin(decimals));
    const char* integer = "#";
    // With one decimal the limit is about 9.95: 9.96 gets "##.#" and prints "10.0", where "#.#"
    // would give "%10.0".
    if (wide >= margin + 9) integer = "##";
    if (wide >= margin + 99) integer = "###";
    if (wide >= margin + 999) integer = "####";
    if (wide >= margin + 9999) integer = "#####";
    return FittedSigned{sign, std::string(integer) + fraction, wide};
}

}  // namespace

void writeText(ConsoleOut& out, std::string_view text) {
    // At column 0 the text is written even if longer than the line, since a line end would only
    // add an empty line.
    if (out.column > 0 && out.column + static_cast<int>(text.size()) > kConsoleWidth) {
        lineEnd(out);
    }
    putConsole(out, std::string(text));
}

namespace {

// The piece of a file formed before it is written.
constexpr size_t kReportPiece = 1 << 16;

void flushWhenFull(ReportOut& out) {
    if (out.file != nullptr && out.text.size() >= kReportPiece) flushReport(out);
}

}  // namespace

void flushReport(ReportOut& out) {
    if (out.file == nullptr) return;
    platform::writePending(*out.file, out.text);
    // The column is kept, so a flush in the middle of a line does not disturb later tab stops.
    out.text.clear();
}

void writeText(ReportOut& out, std::string_view text) {
    out.text += text;
    out.column += static_cast<int>(text.size());
    flushWhenFull(out);
}

void writeReportPart(ReportOut& out, const ReportOut& part) {
    out.text += part.text;
    // The column is taken over, not added, so it is right only if the part began at a line start,
    // contains a line end or was started with this report's column. Only text still held in the
    // part is copied, not what it has already flushed.
    out.column = part.column;
    flushWhenFull(out);
}

void lineEnd(ConsoleOut& out) {
    out.console->write("\n");
    out.column = 0;
}

void lineEnd(ReportOut& out) {
    out.text += "\r\n";
    out.column = 0;
    flushWhenFull(out);
}

void writeNumber(ConsoleOut& out, int16_t value) {
    // The number and its trailing blank form one item for the wrap test: " 14 " at column 77 would
    // reach 81 and moves to the next line.
    writeText(out, numberText(value) + " ");
}
void writeNumber(ConsoleOut& out, float value) {
    writeText(out, numberText(value) + " ");
}
void writeNumber(ConsoleOut& out, double value) {
    writeText(out, numberText(value) + " ");
}
void writeNumber(ReportOut& out, int16_t value) {
    writeText(out, numberText(value) + " ");
}
void writeNumber(ReportOut& out, float value) {
    writeText(out, numberText(value) + " ");
}
void writeNumber(ReportOut& out, double value) {
    writeText(out, numberText(value) + " ");
}

void writePictured(ConsoleOut& out, std::string_view picture, double value) {
    writeText(out, formatPictured(picture, value));
}

void writePictured(ReportOut& out, std::string_view picture, double value) {
    writeText(out, formatPictured(picture, value));
}

void tabTo(ConsoleOut& out, int n) {
    const int target = tabTarget(n, kConsoleWidth);
    // A column already past the target cannot be moved back, so the tab lands on the next line;
    // standing exactly on it writes nothing.
    if (out.column > target) lineEnd(out);
    blanks(out, target - out.column);
}

void tabTo(ReportOut& out, int n) {
    const int target = tabTarget(n, kReportWidth);
    if (out.column > target) lineEnd(out);
    blanks(out, target - out.column);
}

void blanks(ConsoleOut& out, int count) {
    // Blanks skip the wrap test and may run past the edge; the next text then starts a new line.
    if (count > 0) putConsole(out, std::string(count, ' '));
}

void blanks(ReportOut& out, int count) {
    if (count <= 0) return;
    out.text.append(count, ' ');
    out.column += count;
    flushWhenFull(out);
}

void writeFittedCount(ConsoleOut& out, int16_t value) {
    writePictured(out, fittedCountPicture(value), value);
}

void writeFittedCount(ReportOut& out, int16_t value) {
    writePictured(out, fittedCountPicture(value), value);
}

void writeFittedSigned(ConsoleOut& out, float value, int16_t decimals, int16_t sign_slot) {
    const FittedSigned fitted = fitSigned(value, decimals, sign_slot);
    writeText(out, fitted.sign);
    writePictured(out, fitted.picture, fitted.magnitude);
}

void writeFittedSigned(ReportOut& out, float value, int16_t decimals, int16_t sign_slot) {
    const FittedSigned fitted = fitSigned(value, decimals, sign_slot);
    writeText(out, fitted.sign);
    writePictured(out, fitted.picture, fitted.magnitude);
}

// Added to 9, 99 and so on, the margin gives about the smallest value that rounds up to one more
// integer digit. Four or more decimals share a margin, as fitSigned shows at most four. With
// negative decimals, 9 itself already gets two places.
float fittedMargin(int16_t decimals) {
    if (decimals < 0) return 0.0f;
    if (decimals == 0) return 0.5f;
    if (decimals == 1) return 0.95f;
    if (decimals == 2) return 0.995f;
    if (decimals == 3) return 0.9995f;
    return 0.99995f;
}

void setColour(ConsoleOut& out, platform::Colour colour) {
    out.console->setColour(colour);
}

void valueColour(ConsoleOut& out, float value, int16_t reference) {
    // Two colour changes for a zero value: first against the reference, then back to normal.
    setColour(out, static_cast<double>(reference) > static_cast<double>(value)
                       ? platform::Colour::fall
                       : platform::Colour::rise);
    if (value == 0) setColour(out, platform::Colour::normal);
}

// Gives the colour valueColour ends on, without touching the console, so the two must change
// together. A nonzero value equal to the reference counts as a rise.
platform::Colour valueRole(float value, int16_t reference) {
    if (value == 0) return platform::Colour::normal;
    return static_cast<double>(reference) > static_cast<double>(value) ? platform::Colour::fall
                                                                       : platform::Colour::rise;
}

void bell(ConsoleOut& out) {
    out.console->bell();
}
