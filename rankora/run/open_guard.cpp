/*
 * Reading and reporting are kept apart: readPriceText yields an error number without touching the
 * console, and reportOpenFailure turns that number into a skipped symbol or the end of the
 * program. Both forms of openPriceFile join the two. The lines are views into the text, so the
 * caller must keep that text alive and unchanged while using them.
 */
#include "rankora/run/open_guard.h"

#include <cstdint>

#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/console/console_helpers.h"

namespace {

// A symbol names a price file inside the data directory, never a path.
bool isBadSymbolName(const std::string& symb) {
    // A single dot passes, so "A.B" is accepted and "A..B" is not. A zero character is refused
    // because it would end the name early in a C file call.
    return symb.find('/') != std::string::npos || symb.find('\\') != std::string::npos ||
           symb.find("..") != std::string::npos || symb.find('\0') != std::string::npos;
}

}  // namespace

void reportSkippedFile(ConsoleOut& out, GuardPlace place, const std::string& symb,
                       const std::string& reason) {
    if (place == GuardPlace::pre_scan) lineEnd(out);
    writeText(out, " ");
    writeText(out, symb);
    writeText(out, ", * " + reason + " *");
    lineEnd(out);
    bell(out);
    pace(out);
}

bool openPriceFile(ConsoleOut& out, GuardPlace place, const std::string& data_dir,
                   const std::string& symb, std::vector<std::string>& lines) {
    std::string text;
    std::vector<std::string_view> views;
    bool opened = openPriceFile(out, place, data_dir, symb, text, views);
    // Copied into strings because the views point into the local text, which is gone on return.
    lines.assign(views.begin(), views.end());
    return opened;
}

bool openPriceFile(ConsoleOut& out, GuardPlace place, const std::string& data_dir,
                   const std::string& symb, std::string& text,
                   std::vector<std::string_view>& lines) {
    int error = readPriceText(data_dir, symb, text, lines);
    // An error of 0 never reaches the report, and the report either returns false or throws, so
    // true means the file was read.
    return error == 0 || reportOpenFailure(out, place, symb, error);
}

int readPriceText(const std::string& data_dir, const std::string& symb, std::string& text,
                  std::vector<std::string_view>& lines) {
    bool whole = true;
    // SIZE_MAX sets no limit, so the text is not a part and no first line is cut off.
    return readPriceTextEnd(data_dir, symb, SIZE_MAX, text, lines, whole);
}

int readPriceTextEnd(const std::string& data_dir, const std::string& symb, size_t most,
                     std::string& text, std::vector<std::string_view>& lines, bool& whole) {
    // Cleared before anything can fail, so an error leaves no views into an earlier text.
    lines.clear();
    whole = true;
    // A refused name becomes an error number without a file being opened, and the caller handles
    // it like a failed read.
    int error = isBadSymbolName(symb)
                    ? platform::kBadFileName
                    : platform::readTextFileEnd(data_dir + "/" + symb + ".CSV", most, text, whole);
    if (error != 0) return error;
    std::string_view lines_text = text;
    if (!whole) {
        // The bytes up to the first line end belong to a line that starts before the part.
        size_t first_end = lines_text.find('\n');
        // A part "2,5\nB,7\n" drops "2,5" and keeps "B,7". A part without a line end is dropped
        // whole and gives no lines.
        lines_text.remove_prefix(first_end == std::string_view::npos ? lines_text.size()
                                                                     : first_end + 1);
    }
    platform::lineViews(lines_text, lines);
    return 0;
}

bool reportOpenFailure(ConsoleOut& out, GuardPlace place, const std::string& symb, int error) {
    if (error == platform::kFileNotFound || error == platform::kBadFileName ||
        error == platform::kPathNotFound) {
        reportSkippedFile(out, place, symb,
                          error == platform::kFileNotFound ? "FILE NOT FOUND" : "BAD FILE NAME");
        return false;
    }
    if (place == GuardPlace::pre_scan) lineEnd(out);
    writeText(out, "UNEXPECTED ERROR, ENDING PROGRAM");
    lineEnd(out);
    writeText(out, "ERROR #");
    writeNumber(out, int16_t(error));
    lineEnd(out);
    writeText(out, " " + symb + ".CSV: " + errorMeaning(error));
    lineEnd(out);
    try {
        pressEnter(out);
    } catch (const FatalError&) {
        // The input ended at the question: the program ends with the error all the same.
    }
    // There is no return from here, so a caller that gets false knows the symbol is merely to be
    // skipped.
    throw FatalError{error, "PRICE FILE " + symb + ".CSV", true};
}
