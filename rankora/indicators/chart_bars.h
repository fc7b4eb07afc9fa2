// The chart of a symbol on the run's page: its last bars (at most kChartBars) with the close,
// the daily moving average of the sort column (the column's averaging kind and multiplier
// over PERIOD_BARS x DAYS_PER_BAR days of closes), the trailing-stop level with its side and
// the price channel A (the highest and lowest price of the channel_period_a bars before each
// bar). Kept while the symbol's history is loaded, since only the run's results outlive it.
#pragma once

#include <cstdint>

#include "rankora/indicators/trailing_stop.h"
#include "rankora/tables/run_tables.h"

// The first bar a chart of this history shows.
int16_t firstChartBar(const PriceHistory& history);

// The chart bars of the symbol in `history` with the daily average of column `sort_column`;
// `trail` holds the stop levels the trailing stop left from firstChartBar on (none when it
// was not computed). The settings are not changed.
ChartBars computeChartBars(const PriceHistory& history, const IndicatorSettings& settings,
                           int16_t sort_column, const StopTrail& trail);

// Keeps the bars for symbol `sym` when the run keeps charts (the charts table is sized).
void storeChartBars(RunTables& tables, int16_t sym, ChartBars bars);

// True when the run keeps the chart bars of its symbols.
bool keepsCharts(const RunTables& tables);
