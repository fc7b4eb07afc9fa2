/*
 * Runs the report in its page order: header, one group per ranked position, then legend and stop
 * summary. One ReportLayout is set up by the header step and handed on through the groups to the
 * legend, so what one group counts carries into the next. writeReport does this in one go; the
 * separate parts let a caller start at a later position after countSymbolGroups has moved the
 * layout there.
 */
#include "rankora/report/report_writer.h"

#include "common/arith.h"
#include "rankora/report/report_header.h"
#include "rankora/report/report_legend.h"
#include "rankora/report/stop_summary.h"
#include "rankora/report/symbol_group.h"

ReportLayout writeReportHead(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
                             const RunTables& tables) {
    ReportLayout layout;
    writeReportHeader(out, layout, run, settings, tables);
    return layout;
}

void writeSymbolGroups(ReportOut& out, ReportLayout& layout, const RunState& run,
                       const IndicatorSettings& settings, const RunTables& tables, int16_t first,
                       int16_t last) {
    // k is int because an int16_t counter could not get past a last of 32767; first above last
    // writes nothing.
    for (int k = first; k <= last; ++k)
        writeSymbolGroup(out, layout, run, settings, tables, int16_t(k));
}

void countSymbolGroups(ReportLayout& layout, const RunState& run, const RunTables& tables,
                       int16_t first, int16_t last) {
    for (int k = first; k <= last; ++k)
        countSymbolGroup(layout, run, tables, int16_t(k));
}

void writeReportTail(ReportOut& out, ReportLayout& layout, const RunState& run,
                     const IndicatorSettings& settings, const RunTables& tables) {
    writeReportLegend(out, layout, run, settings, tables);
    writeStopSummary(out, run, tables);
}

int16_t reportGroupCount(const RunState& run) {
    // sym is one past the last ranked position, so 1 gives 0 groups.
    return checked16(run.sym - 1);
}

ReportLayout writeReport(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
                         const RunTables& tables) {
    ReportLayout layout = writeReportHead(out, run, settings, tables);
    writeSymbolGroups(out, layout, run, settings, tables, 1, reportGroupCount(run));
    writeReportTail(out, layout, run, settings, tables);
    return layout;
}
