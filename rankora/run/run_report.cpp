#include "rankora/run/run_report.h"

#include "common/fatal.h"
#include "common/text_out.h"
#include "platform/files.h"

void writeRunReport(RunState& state, const IndicatorSettings&, RunTables&) {
    if (!platform::isDirectory("OUT")) fatalError(platform::kPathNotFound, "DIRECTORY OUT");
    std::string path = "OUT/" + state.report_name;
    int error = platform::writeTextFile(path, "");
    if (error != 0) fatalError(error, "REPORT FILE " + path);
}
