#include "rankora/run/batch_options.h"

#include <charconv>

#include "rankora/run/catalog_files.h"
#include "rankora/run/settings_file.h"
#include "rankora/run/sort_menus.h"
#include "rankora/tables/run_tables.h"

namespace {

const char* const kValueOptions[] = {"--data",   "--settings", "--sort-column", "--sort-type",
                                     "--report", "--end-date", "--jobs"};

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
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (name.rfind("./", 0) == 0) name.erase(0, 2);
    return name;
}

// A whole number of digits only, at most four of them.
std::optional<int> smallNumber(const std::string& text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

struct CalendarDate {
    int year, month, day;
};

// MM/DD/YYYY (one-digit months and days too) that names a day of the calendar.
std::optional<CalendarDate> calendarDate(const std::string& text) {
    size_t first = text.find('/');
    size_t second = first == std::string::npos ? first : text.find('/', first + 1);
    if (second == std::string::npos || text.find('/', second + 1) != std::string::npos)
        return std::nullopt;
    std::string month_text = text.substr(0, first);
    std::string day_text = text.substr(first + 1, second - first - 1);
    std::string year_text = text.substr(second + 1);
    if (month_text.size() > 2 || day_text.size() > 2 || year_text.size() != 4) return std::nullopt;
    std::optional<int> month = smallNumber(month_text);
    std::optional<int> day = smallNumber(day_text);
    std::optional<int> year = smallNumber(year_text);
    if (!month || !day || !year || *year < 1 || *month < 1 || *month > 12 || *day < 1)
        return std::nullopt;
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = kMonthDays[*month - 1] + (*month == 2 && isLeapYear(*year) ? 1 : 0);
    if (*day > days) return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

[[noreturn]] void usage(const std::string& option, const std::string& problem) {
    throw UsageError{option + ": " + problem};
}

// The number of a menu entry, checked against the range the menu accepts.
std::string checkedEntry(const std::optional<std::string>& given, int fallback, int highest,
                         const char* option) {
    if (!given) {
        if (fallback < 1 || fallback > highest)
            usage(option, "the default " + std::to_string(fallback) + " is not between 1 and " +
                              std::to_string(highest) + "; give one");
        return "";
    }
    std::optional<int> value = smallNumber(*given);
    if (!value || *value < 1 || *value > highest)
        usage(option, "'" + *given + "' is not a number from 1 to " + std::to_string(highest));
    return std::to_string(*value);
}

// The count of --jobs: a whole number from 1 to 1024.
int jobsOption(const std::string& value) {
    std::optional<int> jobs = smallNumber(value);
    if (!jobs || *jobs < 1 || *jobs > 1024)
        usage("--jobs", "'" + value + "' is not a number from 1 to 1024");
    return *jobs;
}

}  // namespace

bool isRunOption(const std::string& argument) {
    for (const char* option : kValueOptions)
        if (argument == option) return true;
    return argument == "--quiet" || argument == "--export";
}

BatchOptions parseRunOptions(const std::vector<std::string>& arguments) {
    BatchOptions options;
    bool has_data = false;
    bool has_settings = false;
    bool has_other = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--quiet") {
            options.quiet = true;
            has_other = true;
            continue;
        }
        if (option == "--export") {
            options.export_csv = true;
            continue;
        }
        if (option == "--no-pace") {
            options.no_pace = true;
            continue;
        }
        if (option.size() < 2 || option[0] != '-')
            throw UsageError{"unexpected argument '" + option + "'"};
        if (!isRunOption(option)) throw UsageError{"unknown option '" + option + "'"};
        if (i + 1 >= arguments.size()) usage(option, "needs a value");
        const std::string& value = arguments[++i];
        if (option == "--data") {
            options.data = value;
            has_data = true;
        } else if (option == "--settings") {
            options.settings = value;
            has_settings = true;
        } else if (option == "--jobs") {
            options.jobs = jobsOption(value);
        } else {
            has_other = true;
            if (option == "--sort-column") options.sort_column = value;
            if (option == "--sort-type") options.sort_type = value;
            if (option == "--report") options.report = value;
            if (option == "--end-date") options.end_date = value;
        }
    }
    options.batch = has_data || has_settings || has_other;
    if (options.batch && !has_data) usage("--data", "a run without questions needs it");
    if (options.batch && !has_settings) usage("--settings", "a run without questions needs it");
    return options;
}

std::vector<std::string> batchAnswers(const BatchOptions& options) {
    std::vector<std::string> answers;

    // The data directory, by its directory or its symbol list; the last entry ends the
    // program and is no data directory.
    Catalog symdir = readSymdirCatalog();
    if (symdir.over_capacity) refuseOverfullSymdir();
    std::string wanted = comparableName(options.data);
    int data_entry = 0;
    for (size_t i = 0; i + 1 < symdir.records.size() && data_entry == 0; ++i) {
        const CatalogRecord& record = symdir.records[i];
        if (comparableName(record.first) == wanted || comparableName(record.second) == wanted)
            data_entry = int(i) + 1;
    }
    if (data_entry == 0)
        usage("--data", "'" + options.data + "' is no data directory of SYMDIR.DAT");
    answers.push_back(std::to_string(data_entry));

    Catalog indsetmn = readIndsetmnCatalog();
    wanted = comparableName(options.settings);
    int settings_entry = 0;
    for (size_t i = 0; i < indsetmn.records.size() && settings_entry == 0; ++i)
        if (comparableName(indsetmn.records[i].first) == wanted) settings_entry = int(i) + 1;
    if (settings_entry == 0)
        usage("--settings", "'" + options.settings + "' is no settings file of INDSETMN.DAT");
    answers.push_back(std::to_string(settings_entry));
    const CatalogRecord& chosen = indsetmn.records[size_t(settings_entry - 1)];

    IndicatorSettings settings;
    RunTables tables;
    readSettingsFile(chosen.first, settings, tables, 1);
    answers.push_back(
        checkedEntry(options.sort_column, chosen.column, settings.column_count, "--sort-column"));
    answers.push_back(checkedEntry(options.sort_type, settings.sort_type, 15, "--sort-type"));

    if (options.report) {
        // The name as the question takes it: without its leading and trailing blanks.
        const std::string& given = *options.report;
        size_t first = given.find_first_not_of(' ');
        if (first == std::string::npos) usage("--report", "the name is empty");
        std::string name = given.substr(first, given.find_last_not_of(' ') - first + 1);
        if (!isReportFileName(name))
            usage("--report", "'" + given + "' is a file name inside OUT, without a directory");
        answers.push_back(name);
    } else {
        answers.push_back("");
    }

    if (options.end_date) {
        std::optional<CalendarDate> date = calendarDate(*options.end_date);
        if (!date) usage("--end-date", "'" + *options.end_date + "' is not a date MM/DD/YYYY");
        answers.push_back("Y");
        answers.push_back(std::to_string(date->year));
        answers.push_back(std::to_string(date->month));
        answers.push_back(std::to_string(date->day));
    } else {
        answers.push_back("");
    }
    return answers;
}

const char* runOptionsUsage() {
    return "A run without questions (for scripts and nightly runs):\n"
           "  rankora --data NAME --settings FILE [--sort-column N] [--sort-type N]\n"
           "          [--report NAME] [--end-date MM/DD/YYYY] [--quiet] [--export]\n"
           "  --data NAME          the data directory (or its symbol list) of SYMDIR.DAT\n"
           "  --settings FILE      the settings file of INDSETMN.DAT\n"
           "  --sort-column N      the rank sort column (default: the catalog's column)\n"
           "  --sort-type N        the rank sort type, 1 to 15 (default: the settings file's)\n"
           "  --report NAME        the report file name in OUT (default: the proposed name)\n"
           "  --end-date DATE      the last day to load (default: the newest price date)\n"
           "  --quiet              no detail lines on the screen\n"
           "  --export             also write OUT/<report name>.csv with every value\n"
           "An option left out takes the value the dialogue offers in brackets. --export\n"
           "alone keeps the dialogue and adds the CSV file to every run.\n";
}
