/*
 * Moves the running tab stop along a line in steps of kBlockWidth, and supplies the active column
 * count and the multiplier text that the report sections share through ReportLayout.
 */
#include "rankora/report/report_layout.h"

#include "common/arith.h"
#include "rankora/indicators/averaging_kernels.h"

void nextBlock(ReportOut& out, ReportLayout& layout) {
    layout.column_tab = checked16(layout.column_tab + kBlockWidth);
    tabTo(out, layout.column_tab);
}

void skipThenNextBlock(ReportOut& out, ReportLayout& layout, int delta) {
    layout.column_tab = checked16(layout.column_tab + delta);
    nextBlock(out, layout);
}

int16_t activeColumnCount(const IndicatorSettings& settings) {
    int16_t active = 0;
    for (int c = 1; c <= settings.column_count; ++c) {
        // Later columns are not counted even when their period is set: periods 10, 0, 20 give 1.
        if (settings.columns[c].period_bars == 0) break;
        ++active;
    }
    return active;
}

const std::string& multiplierText(ReportLayout& layout, const RunTables& tables, int index) {
    averagingLabel(tables.col_ma_type_tab[index], tables.col_multiplier_tab[index],
                   layout.kind_text, layout.multiplier_text);
    return layout.multiplier_text;
}
