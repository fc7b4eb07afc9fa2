/*
 * Checks that the report can be written and later ranks the symbols and writes it. Both steps
 * build the same path under OUT and use the same error text. The report is formed completely in
 * memory and then replaces the file in one call.
 */
#include "rankora/run/run_report.h"

#include <string>

#include "common/fatal.h"
#include "common/text_out.h"
#include "platform/files.h"
#include "rankora/report/ranking.h"
#include "rankora/report/report_writer.h"

namespace {

const char kReportDirectory[] = "OUT";

std::string reportPath(const RunState& state) {
    return std::string(kReportDirectory) + "/" + state.report_name;
}

void requireReportDirectory() {
    if (!platform::isDirectory(kReportDirectory))
        fatalError(platform::kPathNotFound,
                   "DIRECTORY OUT (" + platform::currentDirectory() + "/" + kReportDirectory +
                       ") IS MISSING\nCREATE IT (mkdir OUT), OR START RANKORA IN THE FOLDER "
                       "THAT HOLDS OUT AND THE CATALOGS");
}

}  // namespace

void checkReportDirectory(const RunState& state) {
    requireReportDirectory();
    std::string path = reportPath(state);
    // Tries the replacement without report text, so a bad path shows up early.
    int error = platform::probeReplace(path);
    if (error != 0) fatalError(error, "REPORT FILE " + path);
}

void writeRunReport(RunState& state, const IndicatorSettings& settings, RunTables& tables) {
    // The counter is one past the last processed symbol: 1 means that none was processed.
    int16_t processed = int16_t(state.sym - 1);
    rankSymbols(tables, processed, state.sort_type, state.sort_column);
    requireReportDirectory();
    ReportOut report;
    // No file is attached to this ReportOut, so the text collects in report.text.
    writeReport(report, state, settings, tables);
    std::string path = reportPath(state);
    int error = platform::replaceFile(path, report.text);
    if (error != 0) fatalError(error, "REPORT FILE " + path);
}
