// Shared pieces of the import tests: a short daily history, the program runs, and a working
// directory that rankora can rank.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace import_test {

struct Day {
    int year, month, day;
    std::string open, high, low, close;
    long volume;
};

// Thirty trading days, enough for the 20-day column of the sample's INDFAST.DAT.
inline std::vector<Day> history() {
    static const char* const kLines[] = {
        "2025,9,2,23.98,24.27,23.94,24.24,1298700",   "2025,9,3,24.22,24.45,24.22,24.42,1188300",
        "2025,9,4,24.45,24.77,24.35,24.57,853700",    "2025,9,5,24.59,25.23,24.54,25.07,1148400",
        "2025,9,8,25.10,25.23,25.02,25.16,875700",    "2025,9,9,25.22,25.47,25.15,25.44,1348100",
        "2025,9,10,25.37,25.42,25.30,25.31,784300",   "2025,9,11,25.35,25.96,25.31,25.85,1352400",
        "2025,9,12,25.77,26.09,25.58,26.03,983600",   "2025,9,15,25.92,26.11,25.77,25.97,1030900",
        "2025,9,16,26.02,26.24,25.91,26.05,884100",   "2025,9,17,26.02,26.27,25.83,26.16,1338800",
        "2025,9,18,26.23,26.28,25.91,26.07,1346200",  "2025,9,19,25.88,26.48,25.83,26.34,1437200",
        "2025,9,22,26.49,26.88,26.16,26.63,1607600",  "2025,9,23,26.61,27.06,26.58,27.04,1218600",
        "2025,9,24,27.07,27.51,26.99,27.29,859600",   "2025,9,25,27.29,27.77,27.25,27.73,1205100",
        "2025,9,26,27.51,27.74,27.26,27.63,1020600",  "2025,9,29,27.54,28.16,27.31,27.90,882900",
        "2025,9,30,27.93,28.24,27.77,28.23,1356200",  "2025,10,1,28.23,28.49,28.16,28.37,1331600",
        "2025,10,2,28.54,28.73,28.31,28.33,1450200",  "2025,10,3,28.56,28.74,28.28,28.69,1581700",
        "2025,10,6,28.60,29.18,28.47,29.02,787200",   "2025,10,7,29.09,29.30,28.98,29.23,776700",
        "2025,10,8,29.30,29.46,29.22,29.35,747500",   "2025,10,9,29.47,29.53,29.03,29.12,1095100",
        "2025,10,10,29.08,29.64,28.71,29.37,1223200", "2025,10,13,29.33,29.62,29.24,29.51,1005900",
    };
    std::vector<Day> days;
    for (const char* line : kLines) {
        Day day{};
        char o[16], h[16], l[16], c[16];
        std::sscanf(line, "%d,%d,%d,%15[^,],%15[^,],%15[^,],%15[^,],%ld", &day.year, &day.month,
                    &day.day, o, h, l, c, &day.volume);
        day.open = o;
        day.high = h;
        day.low = l;
        day.close = c;
        days.push_back(day);
    }
    return days;
}

inline std::string two(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// 2025-09-02, 02.09.2025, 9/2/2025.
inline std::string isoDate(const Day& d) {
    return std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day);
}
inline std::string dottedDate(const Day& d) {
    return two(d.day) + "." + two(d.month) + "." + std::to_string(d.year);
}
inline std::string shortDate(const Day& d) {
    return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}

// The days as a price file written by hand: M/D/YYYY, the prices as given, CR LF.
inline std::string handWritten(const std::vector<Day>& days) {
    std::string text;
    for (const Day& d : days)
        text += shortDate(d) + "," + d.open + "," + d.high + "," + d.low + "," + d.close + "," +
                std::to_string(d.volume) + "\r\n";
    return text;
}

struct Finished {
    int status = -1;
    std::string out;
};

// Runs a command in a directory with standard output and error into one text.
inline Finished runIn(const std::string& dir, const std::string& command) {
    std::string line = "cd '" + dir + "' && " + command + " < /dev/null > run.out 2>&1";
    int raw = std::system(line.c_str());
    Finished finished;
    finished.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    finished.out = readFile(dir + "/run.out");
    std::filesystem::remove(dir + "/run.out");
    return finished;
}

// A working directory for rankora with the data directory MYDATA and the list MYLIST.LST
// holding ACME; the sample's two-column settings.
inline void makeWorkDirectory(const std::string& dir) {
    std::filesystem::create_directories(dir + "/OUT");
    writeFile(dir + "/SYMDIR.DAT",
              "1\r\nMYDATA,MYLIST.LST,MY STOCKS\r\nEXIT,NONE,EXIT PROGRAM\r\n");
    writeFile(dir + "/INDSETMN.DAT", "1\r\nINDFAST.DAT,1,TWO COLUMNS\r\n");
    writeFile(dir + "/MYLIST.LST", "ACME,ACME TOOLS,INDUSTRIAL\r\n");
    std::filesystem::copy_file(std::string(SOURCE_DIR) + "/example/INDFAST.DAT",
                               dir + "/INDFAST.DAT");
}

// The report of a run without questions in the directory; empty when the run failed.
inline std::string rankedReport(const std::string& dir) {
    Finished run = runIn(dir, std::string(RANKORA_PATH) +
                                  " --data MYDATA --settings INDFAST.DAT --report R.TXT --quiet");
    if (run.status != 0)
        return "rankora ended with " + std::to_string(run.status) + ":\n" + run.out;
    return readFile(dir + "/OUT/R.TXT");
}

}  // namespace import_test
