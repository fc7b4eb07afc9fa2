#include "rankora/report/report_writer.h"

#include "common/arith.h"
#include "rankora/report/report_header.h"
#include "rankora/report/report_legend.h"
#include "rankora/report/stop_summary.h"
#include "rankora/report/symbol_group.h"

ReportLayout writeReport(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
                         const RunTables& tables) {
    ReportLayout layout;
    writeReportHeader(out, layout, run, settings, tables);
    int16_t n = checked16(run.sym - 1);
    for (int k = 1; k <= n; ++k) {
        writeSymbolGroup(out, layout, run, settings, tables, int16_t(k));
    }
    writeReportLegend(out, layout, run, settings, tables);
    writeStopSummary(out, run, tables);
    return layout;
}
