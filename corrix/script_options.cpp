/*
 * Translates corrix's command line into the list of answers a user would have typed in the
 * dialogue. The arguments are first sorted into options and operands, then scriptRun checks which
 * of them go together and builds the answers one by one. Their order must match the order of the
 * dialogue's questions, since an answer is known only by its position. Input that breaks a rule is
 * reported by throwing UsageError.
 */
#include "corrix/script_options.h"

#include "common/calendar.h"
#include "common/fatal.h"
#include "common/numeric_value.h"
#include "corrix/dialogue.h"

namespace {

// It does not return, so code after a check may use the pointer or value that was checked.
[[noreturn]] void usage(const std::string& message) {
    throw UsageError{message};
}

// A side of the split ratio: a number above 0.
std::string ratioSide(const std::string& side, const std::string& ratio) {
    // Text that is not a number, a number that fails to convert and a number of 0 or less all end
    // in the same usage message. The side is returned as text because the answers are text.
    bool above_zero = false;
    if (isNumberAnswer(side, false)) {
        try {
            above_zero = numericValue(side) > 0;
        } catch (const FatalError&) {
            above_zero = false;
        }
    }
    if (!above_zero)
        usage("--split: '" + ratio + "' is not a ratio such as 2:1 with both sides above 0");
    return side;
}

}  // namespace

CommandLine readCorrixCommandLine(int argc, const char* const* argv) {
    return readCommandLine(argc, argv, {"--volume"},
                           {"--split", "--dividend", "--date", "--output"}, 1);
}

ScriptRun scriptRun(const CommandLine& line) {
    ScriptRun run;
    // The answers stay unset here, which tells the caller to let the dialogue ask.
    if (line.values.empty() && line.options.empty() && line.operands.empty()) return run;
    const std::string* split = optionValue(line, "--split");
    const std::string* dividend = optionValue(line, "--dividend");
    const std::string* date = optionValue(line, "--date");
    const std::string* output = optionValue(line, "--output");
    // After these two checks exactly one of the pointers is set, so the else branch below can use
    // dividend without a test of its own.
    if (split && dividend) usage("--split and --dividend: give one of them");
    if (!split && !dividend) usage("--split L:R or --dividend AMOUNT is needed");
    if (!split && hasOption(line, "--volume")) usage("--volume goes with --split only");
    if (!date) usage("--date MM/DD/YYYY is needed");
    if (line.operands.empty()) usage("the input file is needed, for example DATA/IBM.CSV");

    std::vector<std::string> answers;
    if (split) {
        // The first colon divides the ratio: 2:1 gives the answers "2" and "1".
        size_t colon = split->find(':');
        if (colon == std::string::npos)
            usage("--split: '" + *split + "' is not a ratio such as 2:1");
        answers.push_back("1");
        answers.push_back(ratioSide(split->substr(0, colon), *split));
        answers.push_back(ratioSide(split->substr(colon + 1), *split));
        // A split needs this answer even without --volume; leaving it out would shift the date and
        // file name onto the wrong questions.
        answers.push_back(hasOption(line, "--volume") ? "Y" : "N");
    } else {
        if (!isNumberAnswer(*dividend, true))
            usage("--dividend: '" + *dividend + "' is not an amount such as 0.50");
        answers.push_back("2");
        answers.push_back(*dividend);
    }
    // The date is one option but three answers, year first and without leading zeros: 06/15/2009
    // becomes "2009", "6", "15".
    std::optional<CalendarDate> day = calendarDate(*date);
    if (!day) usage("--date: '" + *date + "' is not a date MM/DD/YYYY");
    answers.push_back(std::to_string(day->year));
    answers.push_back(std::to_string(day->month));
    answers.push_back(std::to_string(day->day));
    const std::string& input = line.operands.front();
    // A name of spaces alone is refused, but other names are passed on with their spaces
    // untouched.
    if (input.find_first_not_of(' ') == std::string::npos) usage("the input file name is empty");
    answers.push_back(input);
    if (output) {
        if (output->find_first_not_of(' ') == std::string::npos)
            usage("--output: the name is empty");
        run.output_name = *output;
    }
    run.answers = answers;
    return run;
}

const char* scriptOptionsUsage() {
    return "A run without questions (for scripts):\n"
           "  corrix --split L:R [--volume] --date MM/DD/YYYY FILE [--output NAME]\n"
           "  corrix --dividend AMOUNT --date MM/DD/YYYY FILE [--output NAME]\n"
           "  --split L:R          a split of L new shares for R old ones, 2:1 halves the prices\n"
           "  --volume             the split adjusts the volume too\n"
           "  --dividend AMOUNT    a cash dividend, 0.50 or $0.50\n"
           "  --date MM/DD/YYYY    the adjustment date: every row dated before it is scaled\n"
           "  FILE                 the input price file, for example DATA/IBM.CSV\n"
           "  --output NAME        the file written (default OUTPUT.CSV)\n"
           "Every option also takes the form --option=VALUE. The screen shows the same\n"
           "questions with the answers the options give.\n";
}
