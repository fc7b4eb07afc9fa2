// The command line of a run without a dialogue: the options name the data directory, the
// settings file and the other answers, and are turned into the answers the dialogue asks
// for, so that such a run is the very run the dialogue makes with those answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct BatchOptions {
    bool batch = false;  // --data or --settings given: one run, no questions
    std::string data;
    std::string settings;
    std::optional<std::string> sort_column, sort_type, report, end_date;
    bool quiet = false;       // no detail lines, whatever the settings file says
    bool export_csv = false;  // every run also writes its values as CSV
    bool no_pace = false;     // no pause between progress lines
    int jobs = 0;             // threads that compute symbols; 0: one per core
};

// A wrong command line; the message names the option.
struct UsageError {
    std::string message;
};

// True for the options this file handles (the value of an option is not looked at).
bool isRunOption(const std::string& argument);

// Reads the options (--no-pace too); a missing value, an unknown option, an argument that is
// no option or a batch option without --data or --settings is a UsageError.
BatchOptions parseRunOptions(const std::vector<std::string>& arguments);

// The answers of the dialogue for the options, checked against SYMDIR.DAT, INDSETMN.DAT and
// the settings file: a name that matches no entry, a number out of range or a date that is
// not a date is a UsageError. Questions whose option is left out get the empty answer,
// which keeps the value the dialogue offers.
std::vector<std::string> batchAnswers(const BatchOptions& options);

// The text of the run options for the usage text.
const char* runOptionsUsage();
