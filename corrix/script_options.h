// corrix's command line for scripts: the options answer the dialogue's questions, so that
// such a run is the very run the dialogue makes with those answers.
//   corrix --split 2:1 [--volume] --date 06/15/2009 DATA/IBM.CSV [--output NAME]
//   corrix --dividend 0.50 --date 06/15/2009 DATA/IBM.CSV
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"

constexpr const char* kDefaultOutputName = "OUTPUT.CSV";

// Reads the command line: --split, --dividend, --date, --output (each with its value as the
// next argument or after "="), --volume, --help (-h), --version and the input file.
CommandLine readCorrixCommandLine(int argc, const char* const* argv);

struct ScriptRun {
    std::optional<std::vector<std::string>> answers;  // empty: the dialogue asks
    std::string output_name = kDefaultOutputName;
};

// The answers of the dialogue for the options. Without any option or input file the
// dialogue asks. Otherwise exactly one of --split L:R and --dividend AMOUNT, --date and the
// input file are needed, --volume goes with --split only, a side of the ratio is a number
// above 0, the dividend a number (a leading "$" allowed) and the date a day of the calendar;
// anything else is a UsageError.
ScriptRun scriptRun(const CommandLine& line);

// The text of the script options for the usage text.
const char* scriptOptionsUsage();
