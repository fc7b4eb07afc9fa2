// The command line of the programs: with no argument they start their dialogue; --help
// and --version answer and end; anything they do not know is refused with the usage.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Exit statuses shared by the programs.
constexpr int kExitFinished = 0;
constexpr int kExitFailure = 1;  // a failure without an error number of its own
constexpr int kExitUsage = 2;    // an argument the program does not know

struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    std::vector<std::string> options;   // the run options given, for example "--no-pace"
    std::vector<std::string> operands;  // the arguments that are not options
    std::string refused;                // the argument that was refused
    bool refused_operand = false;       // ... and it was not an option
};

// The exit statuses as the usage of both programs lists them.
extern const std::string_view kExitStatusUsage;

// Reads the arguments after the program name. `run_options` are the options the program
// knows besides --help and --version; at most `max_operands` other arguments are taken
// ("--" ends the options, so an operand may start with "-").
CommandLine readCommandLine(int argc, const char* const* argv,
                            std::initializer_list<std::string_view> run_options,
                            size_t max_operands);

bool hasOption(const CommandLine& line, std::string_view option);

// For --help writes the usage to standard output, for --version the name and version; for
// a refused argument writes it and the usage to standard error. Returns the exit status,
// or -1 when the program is to run.
int answerCommandLine(const CommandLine& line, std::string_view program, std::string_view version,
                      std::string_view usage);
