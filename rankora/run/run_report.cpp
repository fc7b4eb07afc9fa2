#include "rankora/run/run_report.h"

#include "common/fatal.h"
#include "common/text_out.h"
#include "platform/files.h"
#include "rankora/report/ranking.h"
#include "rankora/report/report_writer.h"

void writeRunReport(RunState& state, const IndicatorSettings& settings, RunTables& tables) {
    int16_t processed = int16_t(state.sym - 1);
    rankSymbols(tables, processed, state.sort_type, state.sort_column);
    if (!platform::isDirectory("OUT")) fatalError(platform::kPathNotFound, "DIRECTORY OUT");
    std::string path = "OUT/" + state.report_name;
    // The file is created before anything is written into it, so a name that cannot be
    // created stops the run at once.
    int error = platform::writeTextFile(path, "");
    if (error != 0) fatalError(error, "REPORT FILE " + path);
    ReportOut report;
    writeReport(report, state, settings, tables);
    error = platform::writeTextFile(path, report.text);
    if (error != 0) fatalError(error, "REPORT FILE " + path);
}
