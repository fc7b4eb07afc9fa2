// The command line of a run without a dialogue: the options name the data directory, the
// settings file and the other answers, and are turned into the answers the dialogue asks
// for, so that such a run is the very run the dialogue makes with those answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"

struct BatchOptions {
    bool batch = false;  // --data or --settings given: one run, no questions
    std::string data;
    std::string settings;
    std::optional<std::string> sort_column, sort_type, report, end_date;
    bool quiet = false;       // no detail lines, whatever the settings file says
    bool export_csv = false;  // every run also writes its values as CSV
    bool html_page = false;   // every run also writes its page (HTML)
    bool no_pace = false;     // no pause between progress lines
    int jobs = 0;             // threads that compute symbols; 0: one per core
};

// Reads rankora's command line: the run options, --no-pace, --help (-h) and --version; an
// option takes its value as the next argument or after "=" (--report=R.TXT).
CommandLine readRankoraCommandLine(int argc, const char* const* argv);

// The options of a command line that is to run; a batch option without --data or
// --settings is a UsageError.
BatchOptions parseRunOptions(const CommandLine& line);

// The answers of the dialogue for the options, checked against SYMDIR.DAT, INDSETMN.DAT and
// the settings file: a name that matches no entry, a number out of range or a date that is
// not a date is a UsageError (a name that matches no entry lists the names there are). Questions
// whose option is left out get the empty answer, which keeps the value the dialogue offers.
std::vector<std::string> batchAnswers(const BatchOptions& options);

// The text of the run options and the sort types for the usage text.
std::string runOptionsUsage();
