#include "common/command_line.h"

#include <algorithm>
#include <cstdio>

const std::string_view kExitStatusUsage =
    "Exit status:\n"
    "  0    finished\n"
    "  1    a failure without an error number; the message on the screen says what\n"
    "  2    an unknown command-line argument\n"
    "  62   the answers ran out (ERROR #62: INPUT PAST END OF FILE)\n"
    "  N    the program ended with ERROR #N, for example 53 file not found,\n"
    "       76 path not found, 6 overflow, 7 out of memory\n"
    "  A program ended by a signal S ends as that signal does (a shell shows 128+S).\n";

CommandLine readCommandLine(int argc, const char* const* argv,
                            std::initializer_list<std::string_view> run_options,
                            size_t max_operands) {
    CommandLine line;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        bool option = !options_end && argument.size() > 1 && argument[0] == '-';
        if (option && argument == "--") {
            options_end = true;
        } else if (option && argument == "--help") {
            line.action = CommandLine::Action::help;
            return line;
        } else if (option && argument == "--version") {
            line.action = CommandLine::Action::version;
            return line;
        } else if (option && std::find(run_options.begin(), run_options.end(), argument) !=
                                 run_options.end()) {
            line.options.emplace_back(argument);
        } else if (!option && line.operands.size() < max_operands) {
            line.operands.emplace_back(argument);
        } else {
            line.action = CommandLine::Action::refuse;
            line.refused = argument;
            line.refused_operand = !option;
            return line;
        }
    }
    return line;
}

bool hasOption(const CommandLine& line, std::string_view option) {
    return std::find(line.options.begin(), line.options.end(), option) != line.options.end();
}

namespace {

void writeAll(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int answerCommandLine(const CommandLine& line, std::string_view program, std::string_view version,
                      std::string_view usage) {
    switch (line.action) {
        case CommandLine::Action::run:
            return -1;
        case CommandLine::Action::help:
            writeAll(stdout, usage);
            return std::ferror(stdout) ? kExitFailure : kExitFinished;
        case CommandLine::Action::version:
            writeAll(stdout, std::string(program) + " " + std::string(version) + "\n");
            return std::ferror(stdout) ? kExitFailure : kExitFinished;
        case CommandLine::Action::refuse:
            writeAll(stderr,
                     std::string(program) +
                         (line.refused_operand ? ": unexpected argument '" : ": unknown option '") +
                         line.refused + "'\n\n" + std::string(usage));
            return kExitUsage;
    }
    return kExitUsage;
}
