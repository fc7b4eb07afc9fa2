#include "rankora/tables/run_tables.h"

#include <string_view>

#include "platform/memory.h"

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
    history.held_bars = 32767;  // written by whoever sized them
}

void sizePriceHistoryForLoad(PriceHistory& history, int16_t capacity) {
    if (capacity < 1) return sizePriceHistory(history, capacity);
    const int upper = capacity < 0 ? 0 : capacity;
    // The bars that may hold values: up to `held_bars`, within the longest table; those
    // added at the end are zero.
    int longest = history.bar_date.upper();
    for (Series* series :
         {&history.bar_open, &history.bar_high, &history.bar_low, &history.bar_close,
          &history.bar_volume, &history.atr_ratio, &history.ts_close}) {
        if (series->upper() > longest) longest = series->upper();
        series->items.resize(size_t(upper) + 1);
    }
    history.bar_date.items.resize(size_t(upper) + 1);
    int held = history.held_bars;
    if (longest < held) held = longest < 0 ? 0 : longest;
    if (upper < held) held = upper;
    history.bar_capacity = capacity;
    history.last_bar = 0;
    history.held_bars = int16_t(held);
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
    tables.charts = {};
    tables.chart_column = 0;
    // The column records of the settings file, already read, stay.
    if (settings.columns.upper() != columns) settings.columns.size(columns);
}

unsigned long long runTablesBytes(int16_t symbol_count, int16_t column_count) {
    unsigned long long symbols = symbol_count < 0 ? 1 : (unsigned long long)(symbol_count) + 1;
    unsigned long long columns = column_count < 0 ? 1 : (unsigned long long)(column_count) + 1;
    unsigned long long labels = columns + 4;
    unsigned long long bytes = symbols * (columns + 3) * sizeof(std::string);  // symbol_text
    bytes += symbols * (sizeof(float) + sizeof(SymbolResults));
    bytes += symbols * columns * sizeof(CellResults);
    bytes += labels * (sizeof(std::string) + 4 * sizeof(int16_t) + sizeof(float));
    bytes += columns * sizeof(ColumnSpec);
    return bytes;
}

unsigned long long runBytes(int16_t symbol_count, int16_t column_count) {
    // The longest history a price file can give: 32766 lines, each line a view into the
    // file's text, each bar a date and seven singles.
    const unsigned long long bars = 32767;
    unsigned long long history = bars * (sizeof(std::string) + 7 * sizeof(float));
    history += bars * 2 * sizeof(std::string_view);
    // The piece of an output formed before it is written, with room for its longest row.
    const unsigned long long output_piece = 2 << 16;
    return runTablesBytes(symbol_count, column_count) + history + output_piece;
}

void requireRunTablesFit(int16_t symbol_count, int16_t column_count) {
    unsigned long long bytes = runBytes(symbol_count, column_count);
    if (bytes > platform::memoryCeiling()) {
        fatalError(kOutOfMemory, "THE RUN TABLES OF " + std::to_string(symbol_count) +
                                     " SYMBOLS AND " + std::to_string(column_count) +
                                     " COLUMNS NEED " + std::to_string(bytes) + " BYTES");
    }
}
