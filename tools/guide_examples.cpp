// guide_examples: the examples of the user guide in docs/, made by the programs themselves.
//
// Every example in a guide page is a fenced block right after a marker line:
//
//     <!-- example: report-header -->
//     ```
//     ...what the program wrote...
//     ```
//
// This tool runs the built rankora and corrix with scripted answers on fresh copies of the
// sample directory example/ (and rankora-import and rankora on the small working directory
// that the quick start has the reader build from downloads), cuts every named excerpt from the
// screen output, the report, OUTPUT.CSV or the sample files, and compares it with the guide's
// block. Blocks after a marker
//
//     <!-- file: mywork/SYMDIR.DAT -->
//
// are files that the guide has the reader create; the tool builds them into a directory and
// runs the program on them, so a guide whose own files no longer make a working run fails
// too. Examples drop the blanks at the ends of lines and show line ends as plain new lines.
//
//     guide_examples --source DIR --rankora PATH --corrix PATH --import PATH --work DIR [--update]
//
// Without --update (and without UPDATE_GUIDE_EXAMPLES=1 in the environment) a difference is
// reported and the exit status is 1; with it the blocks are rewritten in place.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

struct Options {
    fs::path source;
    fs::path work;
    std::string rankora;
    std::string corrix;
    std::string import;
    bool update = false;
};

// A run that cannot be made or an excerpt that cannot be cut.
struct ExampleFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ExampleFailure("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw ExampleFailure("cannot write " + path.string());
}

// The lines of a text, without their line ends (LF or CR LF).
Lines splitLines(const std::string& text) {
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t length = end - start;
        if (length > 0 && text[start + length - 1] == '\r') --length;
        lines.push_back(text.substr(start, length));
        start = end + 1;
    }
    return lines;
}

std::string trimEnd(const std::string& line) {
    size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? "" : line.substr(0, end + 1);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

// ---------------------------------------------------------------------------------------
// Runs.

struct RunResult {
    int status = -1;  // exit status, -1 when the program did not exit normally
    Lines screen;     // everything written to standard output and standard error
};

// Runs `program` with `arguments` in `dir` with `answers` on its standard input.
RunResult runProgram(const fs::path& dir, const std::string& program, const std::string& answers,
                     const std::vector<std::string>& arguments = {}) {
    writeFile(dir / "answers.in", answers);
    std::string command = "cd " + quoted(dir.string()) + " && " + quoted(program);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " < answers.in > screen.out 2>&1";
    int raw = std::system(command.c_str());
    RunResult result;
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    result.screen = splitLines(readFile(dir / "screen.out"));
    fs::remove(dir / "answers.in");
    fs::remove(dir / "screen.out");
    // Today's date changes every day, and the directory of the run from one machine to the
    // next; the guide shows the sample copy of its quick start for it.
    const std::string today = "TODAYS DATE:    ";
    const std::string where = fs::canonical(dir).string();
    for (std::string& line : result.screen) {
        if (startsWith(line, today)) line = today + "MM-DD-YYYY";
        for (size_t at = line.find(where); at != std::string::npos; at = line.find(where, at))
            line.replace(at, where.size(), "/home/you/rankora-sample");
    }
    return result;
}

// A fresh copy of the sample directory, without reports or OUTPUT.CSV of earlier runs.
fs::path sampleCopy(const Options& options, const std::string& name) {
    fs::path dir = options.work / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(options.source / "example", dir, fs::copy_options::recursive);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "OUT"))
        if (entry.path().filename() != ".keep") fs::remove_all(entry.path());
    fs::remove(dir / "OUTPUT.CSV");
    return dir;
}

Lines fileLines(const fs::path& path) {
    return splitLines(readFile(path));
}

// ---------------------------------------------------------------------------------------
// Cutting excerpts.

// The index of the `occurrence`-th line (1 = first) at or after `from` that starts with
// `prefix`.
size_t findLine(const Lines& lines, const std::string& prefix, size_t from = 0,
                int occurrence = 1) {
    for (size_t i = from; i < lines.size(); ++i) {
        if (startsWith(lines[i], prefix) && --occurrence == 0) return i;
    }
    throw ExampleFailure("no line starts with \"" + prefix + "\"");
}

Lines slice(const Lines& lines, size_t first, size_t count) {
    if (first > lines.size() || lines.size() - first < count)
        throw ExampleFailure("the text is shorter than the excerpt");
    return Lines(lines.begin() + long(first), lines.begin() + long(first + count));
}

// From the line that starts with `first` through the line that starts with `last`.
// `occurrence` counts the lines that start with `first`; `last_occurrence` those that start
// with `last` from there on.
Lines fromThrough(const Lines& lines, const std::string& first, const std::string& last,
                  int occurrence = 1, int last_occurrence = 1) {
    size_t begin = findLine(lines, first, 0, occurrence);
    size_t end = findLine(lines, last, begin, last_occurrence);
    return slice(lines, begin, end - begin + 1);
}

// From the line that starts with `first` to the end.
Lines fromOn(const Lines& lines, const std::string& first, int occurrence = 1) {
    size_t begin = findLine(lines, first, 0, occurrence);
    return slice(lines, begin, lines.size() - begin);
}

bool isLastGroupRow(const std::string& line) {
    std::string text = trimEnd(line);
    return startsWith(text, " ") && text.size() > 4 &&
           text.compare(text.size() - 4, 4, " ROC") == 0;
}

// The symbol group that starts at line `first` of a report: its eleven rows (more lines when
// a row is too long for its fields and goes on in a new line), up to the row whose TYPE is
// ROC, and the marker or period line after it.
Lines groupAt(const Lines& report, size_t first) {
    for (size_t i = first + 10; i + 1 < report.size(); ++i)
        if (isLastGroupRow(report[i])) return slice(report, first, i - first + 2);
    throw ExampleFailure("no symbol group starts at line " + std::to_string(first + 1));
}

// The group of the symbol at rank `rank` (1 = first).
Lines rankedGroup(const Lines& report, int rank) {
    size_t first = 7;
    for (int k = 1; k < rank; ++k)
        first += groupAt(report, first).size();
    return groupAt(report, first);
}

// The symbol group of `symb` in a report.
Lines reportGroup(const Lines& report, const std::string& symb) {
    for (size_t i = 7; i < report.size(); ++i) {
        const std::string& line = report[i];
        if (line.size() > symb.size() + 1 && line.compare(1, symb.size(), symb) == 0 &&
            line[symb.size() + 1] == ' ')
            return groupAt(report, i);
    }
    throw ExampleFailure("the report holds no group of " + symb);
}

// What follows the last symbol group: the legend and the summary lines.
Lines reportEnd(const Lines& report) {
    size_t last_row = 0;
    for (size_t i = 7; i < report.size(); ++i)
        if (isLastGroupRow(report[i])) last_row = i;
    if (last_row == 0 || last_row + 2 > report.size())
        throw ExampleFailure("the report holds no symbol group");
    return slice(report, last_row + 2, report.size() - last_row - 2);
}

// The lines of a price file dated `date` and the `before` lines before it.
Lines linesUpTo(const Lines& lines, const std::string& date, size_t before, size_t after) {
    size_t at = findLine(lines, date + ",");
    if (at < before) throw ExampleFailure("too few lines before " + date);
    return slice(lines, at - before, before + 1 + after);
}

// ---------------------------------------------------------------------------------------
// The examples.

struct Guide {
    std::map<std::string, Lines> examples;
    std::map<std::string, std::string> files;  // path -> contents of the guide's file blocks
};

void add(Guide& guide, const std::string& name, const Lines& lines) {
    Lines trimmed;
    for (const std::string& line : lines)
        trimmed.push_back(trimEnd(line));
    guide.examples[name] = trimmed;
}

void requireStatus(const std::string& what, const RunResult& run, int status) {
    if (run.status != status) {
        std::string tail;
        for (size_t i = run.screen.size() > 5 ? run.screen.size() - 5 : 0; i < run.screen.size();
             ++i)
            tail += "\n    " + run.screen[i];
        throw ExampleFailure(what + " ended with status " + std::to_string(run.status) +
                             " instead of " + std::to_string(status) + ":" + tail);
    }
}

const std::string& guideFile(const Guide& guide, const std::string& path) {
    auto found = guide.files.find(path);
    if (found == guide.files.end()) throw ExampleFailure("the guide has no file block for " + path);
    return found->second;
}

// The sample files that the file-format page shows.
void sampleFileExamples(const Options& options, Guide& guide) {
    fs::path example = options.source / "example";
    add(guide, "symdir", fileLines(example / "SYMDIR.DAT"));
    add(guide, "indsetmn", fileLines(example / "INDSETMN.DAT"));
    add(guide, "stocks-list", fileLines(example / "STOCKS.LST"));
    add(guide, "funds-list", fileLines(example / "FUNDS.LST"));
    add(guide, "settings-fast", fileLines(example / "INDFAST.DAT"));
    Lines part = fileLines(example / "INDPART.DAT");
    add(guide, "settings-part-columns", fromOn(part, "5,NUMBER OF COLUMNS"));
    add(guide, "price-head", slice(fileLines(example / "STOCKS" / "ALTX.CSV"), 0, 4));
    add(guide, "price-padded-head", slice(fileLines(example / "STOCKS" / "CNDL.CSV"), 0, 3));
    add(guide, "price-zero-close",
        linesUpTo(fileLines(example / "STOCKS" / "NRVA.CSV"), "2/13/2026", 1, 1));
    add(guide, "price-negative-volume",
        linesUpTo(fileLines(example / "STOCKS" / "ALTX.CSV"), "7/17/2026", 1, 1));
    add(guide, "price-low-spike",
        linesUpTo(fileLines(example / "STOCKS" / "MCRO.CSV"), "08/28/2026", 0, 0));
    add(guide, "price-old-tail", slice(fileLines(example / "STOCKS" / "STLW.CSV"), 998, 2));
}

// The first run on the sample: every question answered with Enter, then the way out.
void sampleRunExamples(const Options& options, Guide& guide) {
    fs::path dir = sampleCopy(options, "sample-run");
    RunResult run = runProgram(dir, options.rankora, "\n\n\n\n\n\n3\n");
    requireStatus("the sample run", run, 0);
    const Lines& s = run.screen;
    add(guide, "screen-start", fromThrough(s, " RANKORA", "ENTER CHOICE "));
    add(guide, "screen-settings-menu", fromThrough(s, "TECH ANALYZE:", "ENTER CHOICE "));
    add(guide, "screen-sort-column", fromThrough(s, "RANK SORT COLUMN:", "ENTER COLUMN "));
    add(guide, "screen-sort-type", fromThrough(s, "RANK SORT TYPE:", "ENTER TYPE "));
    add(guide, "screen-report-name", fromThrough(s, "WRITE OUTPUT FILE =", "WRITE OUTPUT FILE ="));
    add(guide, "screen-prescan", fromThrough(s, "READING ", "CHANGE .CSV END DATE"));
    size_t altx = findLine(s, " ALTX,");
    add(guide, "screen-progress", slice(s, altx, findLine(s, " MEDIQ,", altx) - altx));
    add(guide, "screen-bar-check", slice(s, findLine(s, "       MCRO,"), 2));
    add(guide, "screen-closing", fromThrough(s, " FOR RESULTS, READ", "ENTER CHOICE "));

    Lines report = fileLines(dir / "OUT" / "01010101.TXT");
    add(guide, "report-header", slice(report, 0, 7));
    add(guide, "report-first-group", rankedGroup(report, 1));
    add(guide, "report-second-group", rankedGroup(report, 2));
    add(guide, "report-old-group", reportGroup(report, "STLW"));
    add(guide, "report-end", reportEnd(report));
}

// The funds with the settings of six columns: close-only funds and excluded categories.
void fundsRunExamples(const Options& options, Guide& guide) {
    fs::path dir = sampleCopy(options, "funds-run");
    RunResult run = runProgram(dir, options.rankora, "2\n2\n\n\n\n\n3\n");
    requireStatus("the funds run", run, 0);
    Lines report = fileLines(dir / "OUT" / "02020312.TXT");
    add(guide, "funds-header", slice(report, 0, 7));
    add(guide, "funds-close-only-group", reportGroup(report, "GRWFX"));
    add(guide, "funds-excluded-group", reportGroup(report, "INVRS"));
    add(guide, "funds-end", reportEnd(report));
}

// Two runs in a row, with wrong answers and a changed end date: the remembered defaults.
void dialogueExamples(const Options& options, Guide& guide) {
    fs::path dir = sampleCopy(options, "dialogue-run");
    RunResult run = runProgram(dir, options.rankora,
                               "5\n\n\n9\n1\n\n..\\01010101.TXT\n\nY\n\n10\n30\n"
                               "\n3\n\n2\n\n\n"
                               "3\n");
    requireStatus("the dialogue run", run, 0);
    const Lines& s = run.screen;
    add(guide, "dialogue-out-of-range", fromThrough(s, "DATA DIRECTORY:", "ENTER CHOICE ", 1, 2));
    add(guide, "dialogue-column-out-of-range",
        fromThrough(s, "RANK SORT COLUMN:", "ENTER COLUMN ", 1, 2));
    add(guide, "dialogue-report-name-refused",
        fromThrough(s, "WRITE OUTPUT FILE =", "WRITE OUTPUT FILE =", 1, 2));
    size_t change = findLine(s, "CHANGE .CSV END DATE");
    add(guide, "dialogue-end-date", slice(s, change - 3, findLine(s, " ALTX,") - change + 4));
    size_t second = findLine(s, " FOR RESULTS, READ");
    add(guide, "dialogue-second-run",
        slice(s, second + 2, findLine(s, "WRITE OUTPUT FILE =", second) - second - 1));
}

// The nightly answers file of the guide, run on the sample.
void nightlyExamples(const Options& options, Guide& guide) {
    fs::path dir = sampleCopy(options, "nightly-run");
    RunResult run = runProgram(dir, options.rankora, guideFile(guide, "nightly.txt"));
    requireStatus("the nightly answers file", run, 0);
    if (!fs::exists(dir / "OUT" / "NIGHTLY.TXT"))
        throw ExampleFailure("the nightly answers file wrote no OUT/NIGHTLY.TXT");
    add(guide, "nightly-closing", fromThrough(run.screen, " FOR RESULTS, READ", "ENTER CHOICE "));
}

// The words of the command line that a guide block shows, with the program name first and
// lines continued by a backslash.
std::vector<std::string> commandWords(const std::string& block, const std::string& program) {
    std::vector<std::string> words;
    std::istringstream in(block);
    std::string word;
    while (in >> word)
        if (word != "\\") words.push_back(word);
    if (words.empty() || words.front() != program)
        throw ExampleFailure("the guide's command does not start with " + program);
    words.erase(words.begin());
    return words;
}

// The nightly run without questions that the guide recommends, with its CSV export.
void batchExamples(const Options& options, Guide& guide) {
    fs::path dir = sampleCopy(options, "batch-run");
    RunResult run = runProgram(dir, options.rankora, "",
                               commandWords(guideFile(guide, "nightly-command"), "rankora"));
    requireStatus("the nightly command", run, 0);
    add(guide, "batch-screen", fromThrough(run.screen, "READING ", " FOR RESULTS, READ"));
    Lines csv = fileLines(dir / "OUT" / "NIGHTLY.csv");
    add(guide, "export-excerpt", slice(csv, 0, 2));

    dir = sampleCopy(options, "batch-unknown-entry");
    RunResult wrong = runProgram(dir, options.rankora, "",
                                 {"--data", "STOKS", "--settings", "INDFAST.DAT", "--export"});
    requireStatus("the nightly command with a misspelt entry", wrong, 2);
    add(guide, "batch-usage-error", slice(wrong.screen, 0, 1));
    if (fs::exists(dir / "OUT" / "01010101.TXT"))
        throw ExampleFailure("a refused command line wrote a report");
}

// The working directory that the quick start has the reader build from the guide alone.
void quickStartExamples(const Options& options, Guide& guide) {
    fs::path dir = options.work / "quick-start";
    fs::remove_all(dir);
    int files = 0;
    for (const auto& [path, contents] : guide.files) {
        if (!startsWith(path, "mywork/")) continue;
        writeFile(dir / path.substr(7), contents);
        ++files;
    }
    if (files == 0) throw ExampleFailure("the guide has no file blocks under mywork/");
    fs::create_directories(dir / "OUT");
    // The import of the downloads, as the guide has the reader type it inside mywork.
    std::vector<std::string> words;
    std::istringstream command(guideFile(guide, "quick-start-import"));
    for (std::string word; command >> word;)
        words.push_back(word);
    const std::vector<std::string> prefix{"cd", "~/mywork", "&&", "rankora-import"};
    if (words.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), words.begin()))
        throw ExampleFailure(
            "the quick start's import does not start with cd ~/mywork && rankora-import");
    RunResult imported = runProgram(dir, options.import, "",
                                    std::vector<std::string>(words.begin() + 4, words.end()));
    requireStatus("the quick-start import", imported, 0);
    add(guide, "quick-start-import-screen", imported.screen);
    add(guide, "quick-start-imported-head", slice(fileLines(dir / "MYDATA" / "BETA.CSV"), 0, 3));
    add(guide, "quick-start-symdir", fileLines(dir / "SYMDIR.DAT"));
    RunResult run = runProgram(dir, options.rankora, "\n\n\n\n\n\n2\n");
    requireStatus("the quick-start run", run, 0);
    add(guide, "quick-start-screen", fromThrough(run.screen, "READING ", "ENTER CHOICE "));
    Lines report = fileLines(dir / "OUT" / "01010101.TXT");
    add(guide, "quick-start-report", report);
}

// corrix: a split and a dividend on copies of sample price files.
void corrixExamples(const Options& options, Guide& guide) {
    fs::path dir = sampleCopy(options, "corrix-split");
    RunResult split =
        runProgram(dir, options.corrix, "1\n2\n1\nY\n2026\n6\n15\nSTOCKS\\CNDL.CSV\n");
    requireStatus("the corrix split", split, 0);
    add(guide, "corrix-split-screen", split.screen);
    add(guide, "corrix-split-before",
        linesUpTo(fileLines(dir / "STOCKS" / "CNDL.CSV"), "06/15/2026", 3, 2));
    add(guide, "corrix-split-after", linesUpTo(fileLines(dir / "OUTPUT.CSV"), "06/15/2026", 3, 2));

    dir = sampleCopy(options, "corrix-dividend");
    RunResult dividend = runProgram(dir, options.corrix, "2\n0.50\n2026\n1\n13\nSTOCKS/GRDX.CSV\n");
    requireStatus("the corrix dividend", dividend, 0);
    add(guide, "corrix-dividend-dialogue", fromOn(dividend.screen, " ENTER ADJUSTMENT TYPE"));
    add(guide, "corrix-dividend-before",
        linesUpTo(fileLines(dir / "STOCKS" / "GRDX.CSV"), "01/13/2026", 2, 1));
    add(guide, "corrix-dividend-after",
        linesUpTo(fileLines(dir / "OUTPUT.CSV"), "01/13/2026", 2, 1));

    // The same split from options: the same screen, the same file.
    dir = sampleCopy(options, "corrix-options");
    RunResult scripted =
        runProgram(dir, options.corrix, "",
                   {"--split", "2:1", "--volume", "--date", "06/15/2026", "STOCKS\\CNDL.CSV"});
    requireStatus("the corrix split from options", scripted, 0);
    if (scripted.screen != split.screen)
        throw ExampleFailure("the split from options shows another screen than the dialogue");
    add(guide, "corrix-options-finished", fromOn(scripted.screen, "FINISHED"));
    RunResult refused = runProgram(dir, options.corrix, "", {"--split", "2:1", "STOCKS/CNDL.CSV"});
    requireStatus("corrix without --date", refused, 2);
    add(guide, "corrix-usage-error", refused.screen);

    dir = sampleCopy(options, "corrix-missing");
    RunResult missing = runProgram(dir, options.corrix, "2\n0.5\n2026\n1\n13\nSTOCKS/NONE.CSV\n");
    requireStatus("corrix on a missing file", missing, 53);
    add(guide, "corrix-error-missing", fromOn(missing.screen, " ENTER INPUT .CSV FILE NAME"));
}

// One broken copy of the sample per error message.
struct ErrorCase {
    std::string name;
    std::function<void(const fs::path&)> breakIt;
    std::string answers;
    int status;
    std::string from;  // the excerpt runs from the last line that starts with this text
};

void replaceInFile(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = readFile(path);
    size_t at = text.find(from);
    if (at == std::string::npos) throw ExampleFailure(path.string() + " does not hold " + from);
    writeFile(path, text.replace(at, from.size(), to));
}

void errorExamples(const Options& options, Guide& guide) {
    const std::string one_run = "\n\n\n\n\n\n";
    const std::vector<ErrorCase> cases{
        {"error-no-symdir", [](const fs::path& d) { fs::remove(d / "SYMDIR.DAT"); }, "", 53,
         "ERROR #"},
        {"error-no-settings", [](const fs::path& d) { fs::remove(d / "INDFAST.DAT"); }, "\n\n", 53,
         "ENTER CHOICE "},
        {"error-no-data-directory", [](const fs::path& d) { fs::remove_all(d / "STOCKS"); },
         one_run, 76, "ERROR #"},
        {"error-no-out", [](const fs::path& d) { fs::remove_all(d / "OUT"); }, one_run, 76,
         "ERROR #"},
        {"error-empty-price-file",
         [](const fs::path& d) { writeFile(d / "STOCKS" / "CNDL.CSV", ""); }, one_run, 62,
         "ERROR #"},
        {"error-eleven-fields",
         [](const fs::path& d) {
             replaceInFile(d / "STOCKS" / "ALTX.CSV", "1/10/2022,41.82,42.95,41.73,42.73,34006900",
                           "1/10/2022,41.82,42.95,41.73,42.73,34006900,0,0,0,0,0");
         },
         one_run, 9, "ERROR #"},
        {"error-bad-symbol",
         [](const fs::path& d) { replaceInFile(d / "STOCKS.LST", "BNKR,", "BN/KR,"); },
         one_run + "3\n", 0, ""},
        {"error-price-faults",
         [](const fs::path& d) {
             // A missing-value row in one file, another file newest first.
             fs::path drlc = d / "STOCKS" / "DRLC.CSV";
             Lines lines = fileLines(drlc);
             lines.at(39) =
                 lines.at(39).substr(0, lines.at(39).find(',')) + ",null,null,null,null,null";
             fs::path bnkr = d / "STOCKS" / "BNKR.CSV";
             Lines days = fileLines(bnkr);
             std::string newest_first, with_null;
             for (auto day = days.rbegin(); day != days.rend(); ++day)
                 newest_first += *day + "\r\n";
             for (const std::string& line : lines)
                 with_null += line + "\r\n";
             writeFile(drlc, with_null);
             writeFile(bnkr, newest_first);
         },
         one_run + "3\n", 0, ""},
        {"error-settings-short",
         [](const fs::path& d) {
             replaceInFile(d / "INDFAST.DAT",
                           "10,5,1.0,1,4,3,COLUMN 2: 10 WEEKLY BARS EMA (50 DAYS)\r\n", "");
         },
         "\n\n", 62, "ERROR #"},
        {"error-no-column",
         [](const fs::path& d) {
             replaceInFile(d / "INDFAST.DAT", "2,NUMBER OF COLUMNS", "0,NUMBER OF COLUMNS");
         },
         "\n\n", 1, "ENTER CHOICE "},
        {"error-unexpected",
         [](const fs::path& d) {
             // A directory where the price file should be: it opens but cannot be read.
             fs::remove(d / "STOCKS" / "CNDL.CSV");
             fs::create_directory(d / "STOCKS" / "CNDL.CSV");
         },
         one_run + "\n", 75, "READING "},
        {"error-number-too-big", [](const fs::path&) {}, "\n\n\n40000\n", 6, "ENTER TYPE "},
        {"error-input-ended", [](const fs::path&) {}, "\n\n", 62, "ENTER COLUMN "},
    };
    for (const ErrorCase& c : cases) {
        fs::path dir = sampleCopy(options, c.name);
        c.breakIt(dir);
        RunResult run = runProgram(dir, options.rankora, c.answers);
        requireStatus(c.name, run, c.status);
        if (c.name == "error-bad-symbol") {
            add(guide, "error-bad-symbol-prescan",
                slice(run.screen, findLine(run.screen, "READING "), 5));
            add(guide, "error-bad-symbol-loop", fromThrough(run.screen, " GONE,", " FRMR,", 2));
            continue;
        }
        if (c.name == "error-price-faults") {
            // The progress lines only, without the detail lines of the columns.
            Lines progress;
            for (const std::string& line : fromThrough(run.screen, " NRVA,", " FRMR,"))
                if (!startsWith(line, "  ")) progress.push_back(line);
            add(guide, c.name, progress);
            continue;
        }
        size_t first = run.screen.size();
        while (first > 0 && !startsWith(run.screen[first - 1], c.from))
            --first;
        if (first == 0) throw ExampleFailure(c.name + ": no line starts with \"" + c.from + "\"");
        add(guide, c.name, slice(run.screen, first - 1, run.screen.size() - first + 1));
    }
}

// ---------------------------------------------------------------------------------------
// The guide pages.

struct Block {
    std::string kind;  // "example" or "file"
    std::string name;
    size_t first = 0;  // index of the first content line
    size_t end = 0;    // index of the closing fence
};

struct Page {
    fs::path path;
    Lines lines;
    std::vector<Block> blocks;
};

std::vector<Page> readPages(const fs::path& docs) {
    std::vector<Page> pages;
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(docs))
        if (entry.path().extension() == ".md") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        Page page{path, splitLines(readFile(path)), {}};
        for (size_t i = 0; i < page.lines.size(); ++i) {
            const std::string& line = page.lines[i];
            std::string kind;
            if (startsWith(line, "<!-- example: "))
                kind = "example";
            else if (startsWith(line, "<!-- file: "))
                kind = "file";
            else
                continue;
            size_t close = line.rfind(" -->");
            size_t open = line.find(": ") + 2;
            if (close == std::string::npos || close < open)
                throw ExampleFailure(path.string() + ": a marker without \" -->\": " + line);
            Block block{kind, line.substr(open, close - open), i + 2, 0};
            if (i + 1 >= page.lines.size() || !startsWith(page.lines[i + 1], "```"))
                throw ExampleFailure(path.string() + ": no fenced block after " + line);
            size_t end = i + 2;
            while (end < page.lines.size() && page.lines[end] != "```")
                ++end;
            if (end == page.lines.size())
                throw ExampleFailure(path.string() + ": the block after " + line +
                                     " is not closed");
            block.end = end;
            page.blocks.push_back(block);
            i = end;
        }
        pages.push_back(page);
    }
    return pages;
}

std::string joinLines(const Lines& lines, size_t first, size_t end) {
    std::string text;
    for (size_t i = first; i < end; ++i)
        text += lines[i] + "\n";
    return text;
}

// Shows where a guide block and the program's text part.
void showDifference(const Lines& guide, const Lines& program) {
    size_t i = 0;
    while (i < guide.size() && i < program.size() && guide[i] == program[i])
        ++i;
    std::cerr << "    first difference at line " << i + 1 << " of the block:\n";
    std::cerr << "      guide:   " << (i < guide.size() ? "\"" + guide[i] + "\"" : "(no line)")
              << "\n";
    std::cerr << "      program: " << (i < program.size() ? "\"" + program[i] + "\"" : "(no line)")
              << "\n";
}

int compareOrUpdate(const Options& options, std::vector<Page>& pages, const Guide& guide) {
    int problems = 0;
    std::set<std::string> shown;
    for (Page& page : pages) {
        bool changed = false;
        Lines rebuilt;
        size_t copied = 0;
        for (const Block& block : page.blocks) {
            if (block.kind != "example") continue;
            shown.insert(block.name);
            auto found = guide.examples.find(block.name);
            if (found == guide.examples.end()) {
                std::cerr << page.path.string() << ": unknown example \"" << block.name << "\"\n";
                ++problems;
                continue;
            }
            Lines current(page.lines.begin() + long(block.first),
                          page.lines.begin() + long(block.end));
            if (current == found->second) continue;
            if (options.update) {
                rebuilt.insert(rebuilt.end(), page.lines.begin() + long(copied),
                               page.lines.begin() + long(block.first));
                rebuilt.insert(rebuilt.end(), found->second.begin(), found->second.end());
                copied = block.end;
                changed = true;
                std::cout << "updated " << page.path.filename().string() << ": " << block.name
                          << "\n";
            } else {
                std::cerr << page.path.string() << ": example \"" << block.name
                          << "\" differs from what the programs write now\n";
                showDifference(current, found->second);
                ++problems;
            }
        }
        if (changed) {
            rebuilt.insert(rebuilt.end(), page.lines.begin() + long(copied), page.lines.end());
            writeFile(page.path, joinLines(rebuilt, 0, rebuilt.size()));
        }
    }
    for (const auto& [name, lines] : guide.examples) {
        if (!shown.count(name)) {
            std::cerr << "example \"" << name << "\" is made but no guide page shows it\n";
            ++problems;
        }
    }
    if (problems != 0 && !options.update) {
        std::cerr << problems
                  << " problem(s). After a deliberate change of the programs, rewrite the "
                     "examples with\n  UPDATE_GUIDE_EXAMPLES=1 ctest -R guide_examples\n";
    }
    return problems == 0 ? 0 : 1;
}

// The anchor a Markdown heading gets: lower case, blanks as hyphens, other punctuation
// dropped.
std::string headingAnchor(const std::string& heading) {
    std::string anchor;
    for (char c : heading) {
        if (c >= 'A' && c <= 'Z')
            anchor += char(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            anchor += c;
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

// Every link from one guide page to another (or to a heading) must lead somewhere.
int checkLinks(const std::vector<Page>& pages) {
    std::map<std::string, std::set<std::string>> anchors;
    for (const Page& page : pages) {
        std::set<std::string>& own = anchors[page.path.filename().string()];
        bool fenced = false;
        for (const std::string& line : page.lines) {
            if (startsWith(line, "```")) fenced = !fenced;
            if (fenced || !startsWith(line, "#")) continue;
            size_t text = line.find_first_not_of('#');
            if (text != std::string::npos && line[text] == ' ')
                own.insert(headingAnchor(line.substr(text + 1)));
        }
    }
    int problems = 0;
    for (const Page& page : pages) {
        std::string name = page.path.filename().string();
        for (const std::string& line : page.lines) {
            for (size_t at = line.find("]("); at != std::string::npos;
                 at = line.find("](", at + 2)) {
                size_t end = line.find(')', at);
                if (end == std::string::npos) break;
                std::string target = line.substr(at + 2, end - at - 2);
                if (target.find("://") != std::string::npos || startsWith(target, "../")) continue;
                size_t hash = target.find('#');
                std::string file = target.substr(0, hash);
                std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
                if (file.empty()) file = name;
                auto found = anchors.find(file);
                // A picture or other file beside the pages is found on disk.
                if (found == anchors.end() && anchor.empty() &&
                    fs::is_regular_file(page.path.parent_path() / file))
                    continue;
                if (found == anchors.end() || (!anchor.empty() && !found->second.count(anchor))) {
                    std::cerr << page.path.string() << ": the link (" << target
                              << ") leads nowhere\n";
                    ++problems;
                }
            }
        }
    }
    return problems;
}

// The commands the guide and the README show: no build started with unbounded jobs (a "-j"
// without a number), and no guide page, which is installed, pointing into a build tree.
int checkCommands(const Options& options, const std::vector<Page>& pages) {
    int problems = 0;
    auto check = [&problems](const fs::path& path, const Lines& lines, bool installed) {
        for (const std::string& line : lines) {
            for (size_t at = line.find(" -j"); at != std::string::npos;
                 at = line.find(" -j", at + 3)) {
                char next = at + 3 < line.size() ? line[at + 3] : ' ';
                if (next < '0' || next > '9') {
                    std::cerr << path.string() << ": unbounded jobs: " << line << "\n";
                    ++problems;
                }
            }
            if (installed && line.find("../build/") != std::string::npos) {
                std::cerr << path.string() << ": points into the build tree: " << line << "\n";
                ++problems;
            }
        }
    };
    for (const Page& page : pages)
        check(page.path, page.lines, true);
    fs::path readme = options.source / "README.md";
    check(readme, splitLines(readFile(readme)), false);
    return problems;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--source")
            options.source = value();
        else if (arg == "--work")
            options.work = value();
        else if (arg == "--rankora")
            options.rankora = value();
        else if (arg == "--corrix")
            options.corrix = value();
        else if (arg == "--import")
            options.import = value();
        else if (arg == "--update")
            options.update = true;
        else
            return false;
    }
    const char* update = std::getenv("UPDATE_GUIDE_EXAMPLES");
    if (update != nullptr && std::string(update) == "1") options.update = true;
    return !options.source.empty() && !options.work.empty() && !options.rankora.empty() &&
           !options.corrix.empty() && !options.import.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr
            << "usage: guide_examples --source DIR --rankora PATH --corrix PATH --import PATH "
               "--work DIR [--update]\n";
        return 2;
    }
    try {
        options.source = fs::absolute(options.source);
        options.work = fs::absolute(options.work);
        options.rankora = fs::absolute(options.rankora).string();
        options.corrix = fs::absolute(options.corrix).string();
        options.import = fs::absolute(options.import).string();
        std::vector<Page> pages = readPages(options.source / "docs");
        Guide guide;
        for (const Page& page : pages)
            for (const Block& block : page.blocks)
                if (block.kind == "file")
                    guide.files[block.name] = joinLines(page.lines, block.first, block.end);
        sampleFileExamples(options, guide);
        sampleRunExamples(options, guide);
        fundsRunExamples(options, guide);
        dialogueExamples(options, guide);
        nightlyExamples(options, guide);
        batchExamples(options, guide);
        quickStartExamples(options, guide);
        corrixExamples(options, guide);
        errorExamples(options, guide);
        int broken_links = checkLinks(pages);
        int bad_commands = checkCommands(options, pages);
        int result = compareOrUpdate(options, pages, guide);
        return broken_links == 0 && bad_commands == 0 ? result : 1;
    } catch (const ExampleFailure& failure) {
        std::cerr << "guide_examples: " << failure.what() << "\n";
    } catch (const fs::filesystem_error& failure) {
        std::cerr << "guide_examples: " << failure.what() << "\n";
    }
    return 1;
}
