/*
 * Turns command-line options into the list of answers that the dialogue's questions would receive.
 * The line is first read into flags and values, then parsed into options, which also decides
 * whether the run goes without questions, and finally checked against the catalogs and the chosen
 * settings file. The answers carry no labels: their position alone ties them to a question, so
 * they must be added in the order data directory, settings file, sort column, sort type, report
 * name, end date. Input that fails a check ends in a UsageError that names the option.
 */
#include "rankora/run/batch_options.h"

#include "common/calendar.h"
#include "common/numeric_value.h"
#include "rankora/run/catalog_files.h"
#include "rankora/run/settings_file.h"
#include "rankora/run/sort_menus.h"
#include "rankora/tables/run_tables.h"

namespace {

// A catalog name as the user means it: blanks around it, case and the kind of directory
// separator do not count, nor does a separator at the end.
std::string comparableName(std::string name) {
    size_t first = name.find_first_not_of(' ');
    size_t last = name.find_last_not_of(' ');
    name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
    for (char& c : name) {
        if (c == '\\') c = '/';
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    // A lone "/" is kept, so the root does not turn into an empty name.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (name.rfind("./", 0) == 0) name.erase(0, 2);
    return name;
}

// Being noreturn, it lets callers use a value right after the check that would have refused it.
[[noreturn]] void usage(const std::string& option, const std::string& problem) {
    throw UsageError{option + ": " + problem};
}

// The number of a menu entry, checked against the range the menu accepts.
std::string checkedEntry(const std::optional<std::string>& given, int fallback, int highest,
                         const char* option) {
    if (!given) {
        // The empty answer makes the dialogue take its default, so the default is held to the same
        // range here, although the user gave nothing.
        if (fallback < 1 || fallback > highest)
            usage(option, "the default " + std::to_string(fallback) + " is not between 1 and " +
                              std::to_string(highest) + "; give one");
        return "";
    }
    std::optional<int> value = digitsNumber(*given, 4);
    if (!value || *value < 1 || *value > highest)
        usage(option, "'" + *given + "' is not a number from 1 to " + std::to_string(highest));
    // The answer is rebuilt from the parsed number instead of passing on the user's spelling.
    return std::to_string(*value);
}

// The count of --jobs: a whole number from 1 to 1024.
int jobsOption(const std::string& value) {
    // A 0 is refused here, although BatchOptions uses 0 for one thread per core; that setting
    // comes from leaving the option out.
    std::optional<int> jobs = digitsNumber(value, 4);
    if (!jobs || *jobs < 1 || *jobs > 1024)
        usage("--jobs", "'" + value + "' is not a number from 1 to 1024");
    return *jobs;
}

}  // namespace

CommandLine readRankoraCommandLine(int argc, const char* const* argv) {
    // The first list holds options without a value, the second those that take one.
    // parseRunOptions looks them up by the same spelling, so a new option has to be added in both
    // places.
    return readCommandLine(argc, argv, {"--no-pace", "--quiet", "--export", "--html"},
                           {"--data", "--settings", "--sort-column", "--sort-type", "--report",
                            "--end-date", "--jobs"},
                           0);
}

BatchOptions parseRunOptions(const CommandLine& line) {
    BatchOptions options;
    options.quiet = hasOption(line, "--quiet");
    options.export_csv = hasOption(line, "--export");
    options.html_page = hasOption(line, "--html");
    options.no_pace = hasOption(line, "--no-pace");
    const std::string* data = optionValue(line, "--data");
    const std::string* settings = optionValue(line, "--settings");
    if (data) options.data = *data;
    if (settings) options.settings = *settings;
    // Keeps an option left out apart from one given with an empty value: the first takes the
    // dialogue's default, the second goes through the checks.
    auto optional = [&line](const char* option) -> std::optional<std::string> {
        const std::string* value = optionValue(line, option);
        if (!value) return std::nullopt;
        return *value;
    };
    options.sort_column = optional("--sort-column");
    options.sort_type = optional("--sort-type");
    options.report = optional("--report");
    options.end_date = optional("--end-date");
    // --jobs alone keeps the dialogue, as --export does.
    if (const std::string* jobs = optionValue(line, "--jobs")) options.jobs = jobsOption(*jobs);
    options.batch = options.quiet;
    // Any option with a value except --jobs asks for a run without questions, so --sort-type alone
    // already makes --data and --settings necessary. Among the flags only --quiet does so.
    for (const auto& [option, value] : line.values)
        options.batch = options.batch || option != "--jobs";
    if (options.batch && !data)
        throw UsageError{
            "--data NAME is needed: a run without questions names the data "
            "directory and the settings file"};
    if (options.batch && !settings)
        throw UsageError{
            "--settings FILE is needed: a run without questions names the data "
            "directory and the settings file"};
    return options;
}

// The list has 6 answers without an end date and 9 with one, because the date then takes four
// entries instead of one.
std::vector<std::string> batchAnswers(const BatchOptions& options) {
    std::vector<std::string> answers;

    // The data directory, by its directory or its symbol list; the last entry ends the
    // program and is no data directory.
    Catalog symdir = readSymdirCatalog();
    if (symdir.over_capacity) refuseOverfullSymdir();
    std::string wanted = comparableName(options.data);
    int data_entry = 0;
    // Comparing i + 1 with the size leaves out the last entry and also copes with an empty
    // catalog, where size() - 1 would wrap around. The search stops at the first match, and 0
    // stands for none, as menu entries count from 1.
    for (size_t i = 0; i + 1 < symdir.records.size() && data_entry == 0; ++i) {
        const CatalogRecord& record = symdir.records[i];
        // Both sides go through comparableName, so the catalog's own spelling may differ in case
        // or separators too.
        if (comparableName(record.first) == wanted || comparableName(record.second) == wanted)
            data_entry = int(i) + 1;
    }
    if (data_entry == 0) {
        std::string known;
        for (size_t i = 0; i + 1 < symdir.records.size(); ++i)
            known += (known.empty() ? "" : ", ") + symdir.records[i].first;
        usage("--data", "'" + options.data + "' is no data directory of SYMDIR.DAT (it holds " +
                            (known.empty() ? std::string("none") : known) + ")");
    }
    answers.push_back(std::to_string(data_entry));

    Catalog indsetmn = readIndsetmnCatalog();
    wanted = comparableName(options.settings);
    int settings_entry = 0;
    // Unlike the data directories, the last entry counts here.
    for (size_t i = 0; i < indsetmn.records.size() && settings_entry == 0; ++i)
        if (comparableName(indsetmn.records[i].first) == wanted) settings_entry = int(i) + 1;
    if (settings_entry == 0) {
        std::string known;
        for (const CatalogRecord& record : indsetmn.records)
            known += (known.empty() ? "" : ", ") + record.first;
        usage("--settings", "'" + options.settings +
                                "' is no settings file of INDSETMN.DAT (it holds " +
                                (known.empty() ? std::string("none") : known) + ")");
    }
    answers.push_back(std::to_string(settings_entry));
    // The index is valid because usage has thrown if no entry matched, so settings_entry is at
    // least 1.
    const CatalogRecord& chosen = indsetmn.records[size_t(settings_entry - 1)];

    IndicatorSettings settings;
    RunTables tables;
    // The file must be read before the next two answers, which need its column count and its sort
    // type. It is opened by the name in the catalog, not by the user's spelling.
    readSettingsFile(chosen.first, settings, tables, 1);
    answers.push_back(
        checkedEntry(options.sort_column, chosen.column, settings.column_count, "--sort-column"));
    // The fallback is the sort type in the settings file, whereas the sort column above falls back
    // to the catalog record.
    answers.push_back(checkedEntry(options.sort_type, settings.sort_type, 15, "--sort-type"));

    if (options.report) {
        // The name as the question takes it: without its leading and trailing blanks.
        const std::string& given = *options.report;
        size_t first = given.find_first_not_of(' ');
        if (first == std::string::npos) usage("--report", "the name is empty");
        // For "  R.TXT " the first character kept is at 2 and the last at 6, giving a length of 5.
        // The check below sees the trimmed name, the same text that becomes the answer.
        std::string name = given.substr(first, given.find_last_not_of(' ') - first + 1);
        // "." names OUT itself.
        if (!isReportFileName(name) || name == ".")
            usage("--report", "'" + given + "' is a file name inside OUT, without a directory");
        answers.push_back(name);
    } else {
        answers.push_back("");
    }

    if (options.end_date) {
        std::optional<CalendarDate> date = calendarDate(*options.end_date);
        if (!date) usage("--end-date", "'" + *options.end_date + "' is not a date MM/DD/YYYY");
        // The "Y" accepts the question about an end date; the parts then follow as year, month,
        // day, not in the order the option is written.
        answers.push_back("Y");
        answers.push_back(std::to_string(date->year));
        answers.push_back(std::to_string(date->month));
        answers.push_back(std::to_string(date->day));
    } else {
        // One empty answer declines the end date, and no year, month or day may follow it.
        answers.push_back("");
    }
    return answers;
}

// The range 1 to 15 in this text is the limit batchAnswers passes for --sort-type, so the two must
// change together.
std::string runOptionsUsage() {
    return std::string(
               "A run without questions (for scripts and nightly runs):\n"
               "  rankora --data NAME --settings FILE [--sort-column N] [--sort-type N]\n"
               "          [--report NAME] [--end-date MM/DD/YYYY] [--quiet] [--export]\n"
               "          [--html]\n"
               "  --data NAME          the data directory (or its symbol list) of SYMDIR.DAT\n"
               "  --settings FILE      the settings file of INDSETMN.DAT\n"
               "  --sort-column N      the rank sort column (default: the catalog's column)\n"
               "  --sort-type N        the rank sort type, 1 to 15 (default: the settings file's)\n"
               "  --report NAME        the report file name in OUT (default: the proposed name)\n"
               "  --end-date DATE      the last day to load (default: the newest price date)\n"
               "  --quiet              no detail lines on the screen\n"
               "  --export             also write OUT/<report name>.csv with every value\n"
               "  --html               also write OUT/<report name>.html, a page with a sortable\n"
               "                       table and a chart per symbol\n"
               "An option left out takes the value the dialogue offers in brackets; every option\n"
               "also takes the form --option=VALUE. --export and --html alone keep the dialogue\n"
               "and add their file to every run.\n"
               "\n"
               "Sort types:\n") +
           sortTypeList();
}
