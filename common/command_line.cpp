/*
 * Turns the program's arguments into a CommandLine in one pass and then answers it.
 * readCommandLine writes nothing: it sorts the arguments into flags, values and operands and
 * settles on one action. answerCommandLine carries that action out and gives -1 when the program
 * should go on, after which hasOption and optionValue look up what was given.
 */
#include "common/command_line.h"

#include <algorithm>
#include <cstdio>

const std::string_view kExitStatusUsage =
    "Exit status:\n"
    "  0    finished\n"
    "  1    a failure without an error number; the message on the screen says what\n"
    "  2    a wrong command line: an unknown option, a missing or wrong value\n"
    "  62   the answers ran out (ERROR #62: INPUT PAST END OF FILE)\n"
    "  N    the program ended with ERROR #N, for example 53 file not found,\n"
    "       76 path not found, 6 overflow, 7 out of memory\n"
    "  A program ended by a signal S ends as that signal does (a shell shows 128+S).\n";

namespace {

bool listed(std::initializer_list<std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The first refusal is kept: it is the one the line names.
void refuse(CommandLine& line, const std::string& why) {
    if (line.refused.empty()) line.refused = why;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv,
                            std::initializer_list<std::string_view> flags,
                            std::initializer_list<std::string_view> value_options,
                            size_t max_operands) {
    CommandLine line;
    bool help = false;
    bool version = false;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // A lone "-" or an empty argument is an operand, and so is everything after "--".
        bool option = !options_end && argument.size() > 1 && argument[0] == '-';
        if (!option) {
            if (line.operands.size() < max_operands) {
                line.operands.emplace_back(argument);
            } else {
                refuse(line, "unexpected argument '" + std::string(argument) + "'");
            }
            continue;
        }
        if (argument == "--") {
            options_end = true;
            continue;
        }
        std::string_view name = argument;
        std::string_view inline_value;
        size_t equals = argument.find('=');
        // Only arguments with two dashes are split, and at the first "=": "--report=A=B" gives the
        // value "A=B".
        bool has_inline = argument.rfind("--", 0) == 0 && equals != std::string_view::npos;
        if (has_inline) {
            name = argument.substr(0, equals);
            inline_value = argument.substr(equals + 1);
        }
        // Replaced before the lookups, so both spellings share one path. "-h=1" was not split
        // above and ends as an unknown option.
        if (name == "-h") name = "--help";
        if (listed(value_options, name)) {
            if (has_inline) {
                // "--report=" is accepted here with an empty value.
                line.values.emplace_back(name, inline_value);
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like, even "--help" or "--"; the
                // increment keeps the loop from reading it again as an argument of its own.
                line.values.emplace_back(name, argv[++i]);
            } else {
                refuse(line, std::string(name) + " needs a value");
            }
        } else if (name == "--help" || name == "--version" || listed(flags, name)) {
            if (has_inline) {
                refuse(line, std::string(name) + " takes no value");
            } else if (name == "--help") {
                help = true;
            } else if (name == "--version") {
                version = true;
            } else {
                line.options.emplace_back(name);
            }
        } else {
            refuse(line, "unknown option '" + std::string(argument) + "'");
        }
    }
    // Decided only after the whole line is read, so the order of the arguments does not matter:
    // "--version --help" gives the help.
    if (!line.refused.empty()) {
        line.action = CommandLine::Action::refuse;
    } else if (help) {
        line.action = CommandLine::Action::help;
    } else if (version) {
        line.action = CommandLine::Action::version;
    }
    return line;
}

bool hasOption(const CommandLine& line, std::string_view option) {
    return std::find(line.options.begin(), line.options.end(), option) != line.options.end();
}

const std::string* optionValue(const CommandLine& line, std::string_view option) {
    const std::string* value = nullptr;
    // Runs to the end without stopping, so a later value replaces an earlier one. The pointer
    // refers into line.values and holds only while that vector is unchanged.
    for (const auto& [name, given] : line.values)
        if (name == option) value = &given;
    return value;
}

namespace {

void writeAll(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    // Flushed at once, so that a failure to write buffered text shows in the stream's error flag
    // before the caller tests it.
    std::fflush(stream);
}

}  // namespace

std::string usageLine(std::string_view program, const std::string& message) {
    return std::string(program) + ": " + message + "; try '" + std::string(program) + " --help'\n";
}

int refuseUsage(std::string_view program, const std::string& message) {
    writeAll(stderr, usageLine(program, message));
    return kExitUsage;
}

int answerCommandLine(const CommandLine& line, std::string_view program, std::string_view version,
                      std::string_view usage) {
    switch (line.action) {
        case CommandLine::Action::run:
            return -1;
        case CommandLine::Action::help:
            writeAll(stdout, usage);
            // Help that could not be written, for example to a full disk, ends with status 1
            // instead of 0.
            return std::ferror(stdout) ? kExitFailure : kExitFinished;
        case CommandLine::Action::version:
            writeAll(stdout, std::string(program) + " " + std::string(version) + "\n");
            return std::ferror(stdout) ? kExitFailure : kExitFinished;
        case CommandLine::Action::refuse:
            return refuseUsage(program, line.refused);
    }
    // Reached only if the action is none of the four named values.
    return kExitUsage;
}
