/*
 * Switches chart keeping on and sizes the charts by symbol count.
 */
#include "rankora/run/run_page.h"

void keepRunCharts(RunTables& tables, RunState& state) {
    state.keep_charts = true;
    tables.charts.size(state.symbol_count);
    tables.chart_column = state.sort_column;
}
