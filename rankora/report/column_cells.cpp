/*
 * Turns one column's results for a symbol into the text of a single report cell. writeCell picks
 * the layout by row number and appends the pieces from left to right through the small writers, so
 * the order of the calls is the order of the characters. Percent rows start with a five-character
 * picture. The oscillator rows 3, 9 and 10 reach the same five with a half mark and a
 * four-character picture, so the mark that follows the number has the same place in both kinds.
 */
#include "rankora/report/column_cells.h"

#include <cmath>

#include "common/arith.h"

namespace {

// Values up to this magnitude keep their decimal in a cell.
constexpr float kDecimalLimit = 99.95f;

// Rounded to one decimal, 99.97 becomes 100.0, which has more digits than "##.#" has places, so
// such values take the whole-number picture. The magnitude is tested, so -120 loses its decimal
// too; a NaN fails the comparison and goes the same way.
bool fitsWithDecimal(float value) {
    return std::fabs(value) <= kDecimalLimit;
}

// An oscillator with its half mark before it, its change mark after it.
void writeOscillatorTriple(ReportOut& out, float value, float change) {
    writeHalfMark(out, value);
    writeOscillator(out, value);
    writeSignMark(out, change);
}

}  // namespace

void writeWidePercent(ReportOut& out, float value) {
    writePictured(out, fitsWithDecimal(value) ? "###.#" : "#####", value);
}

void writeOscillator(ReportOut& out, float value) {
    writePictured(out, fitsWithDecimal(value) ? "##.#" : "####", value);
}

void writeHalfMark(ReportOut& out, float value) {
    writeText(out, value < 50 ? "(" : " ");
}

// A NaN fails both comparisons and gets the blank, as 0 does.
void writeSignMark(ReportOut& out, float value) {
    writeText(out, value > 0 ? "+" : value < 0 ? "-" : " ");
}

void writeDirectionMark(ReportOut& out, int16_t direction) {
    writeText(out, direction == 1 ? "+" : direction == -1 ? "-" : " ");
}

// The picture grows with the count (7 takes one place, 42 takes two), so the length varies.
// writeCell puts the count last in rows 2 and 4, where no later piece can be shifted by it.
void writeCount(ReportOut& out, int16_t count) {
    writePictured(out, count < 10 ? "#" : count < 100 ? "##" : "###", count);
}

void writeChannelMark(ReportOut& out, float state) {
    // The state is a float, so it is rounded before the exact comparisons. The -1 that the export
    // treats as a channel without any breakout comes out as "-".
    int16_t rounded = toInt16(state);
    writeText(out, rounded == 1 ? "L" : rounded == 0 ? "S" : "-");
}

// A row number outside 1 to 11 writes nothing, not even blanks.
void writeCell(ReportOut& out, int16_t row, const CellResults& cell,
               const std::string& signal_text) {
    switch (row) {
        case 1:
            writeWidePercent(out, cell.roc_w);
            writeText(out, " ");
            writeText(out, signal_text);
            break;
        case 2:
            writeWidePercent(out, cell.ma_w);
            writeDirectionMark(out, cell.trend_dir);
            writeCount(out, cell.ma_w_cross);
            break;
        case 3:
            writeOscillatorTriple(out, cell.stoc, cell.stoc_diff);
            writeChannelMark(out, cell.channel_state_col);
            break;
        case 4:
            writeWidePercent(out, cell.macd_col);
            writeDirectionMark(out, cell.macd_col_dir);
            writeCount(out, cell.macd_cross);
            break;
        case 5:
            writeWidePercent(out, cell.rgr);
            writeText(out, " RGR");
            break;
        case 6:
            writeWidePercent(out, cell.rgr_sd);
            writeFittedSigned(out, cell.rgr_rf, 1, 1);
            break;
        case 7:
            writeWidePercent(out, cell.eff);
            writeSignMark(out, cell.eff_diff);
            writeText(out, "EFF");
            break;
        case 8:
            writeWidePercent(out, cell.dmi);
            writeSignMark(out, cell.dmi_diff);
            writeText(out, "DMI");
            break;
        case 9:
            writeOscillatorTriple(out, cell.rsi_col, cell.rsi_col_diff);
            writeText(out, "RSI");
            break;
        case 10:
            writeOscillatorTriple(out, cell.mfi, cell.mfi_diff);
            writeText(out, "MFI");
            break;
        case 11:
            writeWidePercent(out, cell.roc);
            writeSignMark(out, cell.roc_diff);
            writeText(out, "ROC");
            break;
        default:
            break;
    }
}
