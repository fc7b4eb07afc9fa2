#include "rankora/run/run_page.h"

#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/report/page_html.h"

void keepRunCharts(RunTables& tables, const RunState& state) {
    tables.charts.size(state.symbol_count);
    tables.chart_column = state.sort_column;
}

void writeRunPage(const RunState& state, const IndicatorSettings& settings,
                  const RunTables& tables) {
    std::string path = "OUT/" + pageFileName(state.report_name);
    ReportOut page;
    writePage(page, state, settings, tables);
    int error = platform::replaceFile(path, page.text);
    if (error != 0) fatalError(error, "PAGE FILE " + path);
}
