#include "rankora/run/column_loop.h"

void runColumnLoop(ConsoleOut&, PriceHistory&, IndicatorSettings& settings, RunTables&,
                   RunState& state) {
    for (state.col = 1; state.col <= settings.column_count; ++state.col) {
        if (settings.columns[state.col].period_bars == 0) break;
    }
}
