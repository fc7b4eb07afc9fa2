// The command line of the programs: with no argument they start their dialogue; --help (or
// -h) and --version answer and end; anything they do not know is refused with one line that
// names the problem and points to --help.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Exit statuses shared by the programs.
constexpr int kExitFinished = 0;
constexpr int kExitFailure = 1;  // a failure without an error number of its own
constexpr int kExitUsage = 2;    // an argument the program does not know

// A wrong command line; the message names the option or the argument.
struct UsageError {
    std::string message;
};

struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    std::vector<std::string> options;  // the flags given, for example "--no-pace"
    // The options with a value, in the order given: "--report R.TXT" and "--report=R.TXT"
    // both give {"--report", "R.TXT"}.
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> operands;  // the arguments that are not options
    std::string refused;                // why the command line was refused
};

// The exit statuses as the usage of both programs lists them.
extern const std::string_view kExitStatusUsage;

// Reads the arguments after the program name. `flags` are the options without a value the
// program knows besides --help and --version, `value_options` those that take one (as the
// next argument or after "="); at most `max_operands` other arguments are taken ("--" ends
// the options, so an operand may start with "-"). A refused argument wins over --help and
// --version anywhere on the line.
CommandLine readCommandLine(int argc, const char* const* argv,
                            std::initializer_list<std::string_view> flags,
                            std::initializer_list<std::string_view> value_options,
                            size_t max_operands);

bool hasOption(const CommandLine& line, std::string_view option);
// The value of the last of the options named `option`; nullptr when it is not given.
const std::string* optionValue(const CommandLine& line, std::string_view option);

// The refusal as the programs write it: "PROGRAM: MESSAGE; try 'PROGRAM --help'".
std::string usageLine(std::string_view program, const std::string& message);
// Writes usageLine to standard error; returns kExitUsage.
int refuseUsage(std::string_view program, const std::string& message);

// For --help writes the usage to standard output, for --version the name and version; for
// a refused command line writes its one line to standard error. Returns the exit status,
// or -1 when the program is to run.
int answerCommandLine(const CommandLine& line, std::string_view program, std::string_view version,
                      std::string_view usage);
