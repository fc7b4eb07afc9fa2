#include "rankora/tables/run_tables.h"

void sizePriceHistory(PriceHistory& history, int16_t capacity) {
    history.bar_capacity = capacity;
    history.last_bar = 0;
    history.bar_date.size(capacity);
    history.bar_open.size(capacity);
    history.bar_high.size(capacity);
    history.bar_low.size(capacity);
    history.bar_close.size(capacity);
    history.bar_volume.size(capacity);
    history.atr_ratio.size(capacity);
    history.ts_close.size(capacity);
}

void sizeRunTables(RunTables& tables, IndicatorSettings& settings, int16_t symbol_count) {
    int columns = settings.column_count;
    tables.symbol_text.size(symbol_count, columns + 3);
    tables.sym_last_date.size(symbol_count);
    tables.symbols.size(symbol_count);
    tables.cells.size(symbol_count, columns);
    tables.col_label_tab.size(columns + 4);
    tables.col_period_bars_tab.size(columns + 4);
    tables.col_dpb_tab.size(columns + 4);
    tables.col_ma_type_tab.size(columns + 4);
    tables.col_smoothing_tab.size(columns + 4);
    tables.col_multiplier_tab.size(columns + 4);
    tables.not_included = {};
    tables.not_included_next = 1;
    settings.columns.size(columns);
}
