/*
 * Derives the name of a file that goes beside the report by swapping the extension, or by
 * appending it where the swap would give the report's own name.
 */
#include "rankora/report/companion_name.h"

namespace {

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace

std::string companionFileName(const std::string& report_name, const std::string& extension) {
    size_t dot = report_name.rfind('.');
    // A dot in first place counts as part of the name, so ".TXT" with "csv" gives ".TXT.csv".
    std::string stem =
        dot == std::string::npos || dot == 0 ? report_name : report_name.substr(0, dot);
    std::string name = stem + "." + extension;
    // "R.CSV" with "csv" first gives "R.csv", the same file where the file system ignores case, so
    // it becomes "R.CSV.csv".
    if (upperCase(name) == upperCase(report_name)) name = report_name + "." + extension;
    return name;
}
