#include "rankora/run/run_page.h"

void keepRunCharts(RunTables& tables, const RunState& state) {
    tables.charts.size(state.symbol_count);
    tables.chart_column = state.sort_column;
}
