/*
 * Forms the complete CSV text in memory before replacing the file in OUT; a nonzero result ends
 * the program, naming the path.
 */
#include "rankora/run/run_export.h"

#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/report/export_csv.h"

void writeRunExport(const RunState& state, const IndicatorSettings& settings,
                    const RunTables& tables) {
    std::string path = "OUT/" + exportFileName(state.report_name);
    int error = platform::replaceFile(path, exportText(state, settings, tables));
    if (error != 0) fatalError(error, "EXPORT FILE " + path);
}
