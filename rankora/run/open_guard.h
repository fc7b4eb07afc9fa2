// Opening a symbol's price file: a missing or badly named file is reported and skipped, and
// so is a file that breaks the price-file format; any other failure ends the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text_out.h"

enum class GuardPlace { pre_scan, symbol_loop };

// The message of a symbol left out, " SYMB, * FILE NOT FOUND *", on a line of its own (the
// pre-scan's dots before it ended), with a beep and the pace.
void reportSkippedFile(ConsoleOut& out, GuardPlace place, const std::string& symb,
                       const std::string& reason);

// Reads SYMB.CSV in the data directory into lines. Returns true when it opened. A file
// that is not found or badly named (a symbol holding a directory separator or "..", too)
// is reported with its message, a beep and the pace; false is returned. Any other error
// writes "UNEXPECTED ERROR, ENDING PROGRAM" with the error number and a line naming the file
// with the meaning of the error, waits for Enter and ends the program.
bool openPriceFile(ConsoleOut& out, GuardPlace place, const std::string& data_dir,
                   const std::string& symb, std::vector<std::string>& lines);
// The same, reading the file once into `text` with `lines` its lines as views into it.
bool openPriceFile(ConsoleOut& out, GuardPlace place, const std::string& data_dir,
                   const std::string& symb, std::string& text,
                   std::vector<std::string_view>& lines);

// The two halves of the last: reading the file (0 or the error number; no console), and
// telling of an error as openPriceFile does (false, or the program ends).
int readPriceText(const std::string& data_dir, const std::string& symb, std::string& text,
                  std::vector<std::string_view>& lines);
// readPriceText for the last `most` bytes of the file only (the whole of a shorter file, and
// then `whole` is true). A part leaves out the line it starts in: its lines are the file's
// last lines.
int readPriceTextEnd(const std::string& data_dir, const std::string& symb, size_t most,
                     std::string& text, std::vector<std::string_view>& lines, bool& whole);
bool reportOpenFailure(ConsoleOut& out, GuardPlace place, const std::string& symb, int error);
