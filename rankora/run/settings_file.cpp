#include "rankora/run/settings_file.h"

#include "common/arith.h"
#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/console/console_helpers.h"

namespace {

void readDescription(ItemReader& reader) {
    readItem(reader);
}

}  // namespace

void readSettingsFile(const std::string& name, IndicatorSettings& settings, RunTables& tables,
                      int16_t symbol_count) {
    ItemReader reader;
    openItemReaderOrStop(reader, name);
    readSettings(reader, settings, tables, symbol_count);
}

void readSettings(ItemReader& reader, IndicatorSettings& settings, RunTables& tables,
                  int16_t symbol_count) {
    const std::string& name = reader.name;
    IndicatorSettings& s = settings;
    s = IndicatorSettings{};
    s.avg_days = readInteger(reader);
    readDescription(reader);
    s.roc_total = readInteger(reader);
    readDescription(reader);
    s.ma_w_data = readInteger(reader);
    readDescription(reader);
    s.quiet = readInteger(reader);
    readDescription(reader);
    s.bar_check = readInteger(reader);
    s.bar_check_multiplier = readSingle(reader);
    readDescription(reader);
    s.sort_type = readInteger(reader);
    readDescription(reader);
    s.macd_fast_factor = readSingle(reader);
    s.macd_col_multiplier = readSingle(reader);
    s.macd_col_kind = readInteger(reader);
    readDescription(reader);
    s.ts_type = readItem(reader);
    s.ts_period = readSingle(reader);
    s.ts_multiplier = readSingle(reader);
    s.ts_vol_smoothing = readInteger(reader);
    s.ts_switch_delay = readInteger(reader);
    readDescription(reader);
    s.ts_close_smoothing = readInteger(reader);
    readDescription(reader);
    s.channel_period_a = readInteger(reader);
    s.channel_period_b = readInteger(reader);
    s.channel_price = readInteger(reader);
    readDescription(reader);
    s.range_months = readInteger(reader);
    readDescription(reader);
    s.dmi_smoothing = readInteger(reader);
    s.dmi_multiplier = readSingle(reader);
    readDescription(reader);
    s.rsi_smoothing = readInteger(reader);
    s.rsi_multiplier = readSingle(reader);
    readDescription(reader);
    for (int i = 1; i <= 6; ++i)
        s.bb_periods[i] = readInteger(reader);
    s.ma_multiplier = readSingle(reader);
    s.ma_kind = readInteger(reader);
    readDescription(reader);
    for (int i = 1; i <= 8; ++i)
        s.ma_periods[i] = readInteger(reader);
    readDescription(reader);
    s.rsi_period = readInteger(reader);
    s.rsi_signal_period = readInteger(reader);
    readDescription(reader);
    s.macd_period_b = readInteger(reader);
    s.macd_period_a = readInteger(reader);
    s.macd_multiplier = readSingle(reader);
    s.macd_kind = readInteger(reader);
    readDescription(reader);
    s.volume_period = readInteger(reader);
    readDescription(reader);
    s.mfi_kind = readInteger(reader);
    readDescription(reader);
    s.hilo_mode = readInteger(reader);
    s.shadow_atr_multiplier = readSingle(reader);
    readDescription(reader);
    s.column_count = readInteger(reader);
    readDescription(reader);
    if (s.column_count < 1)
        fatalError(0, "SETTINGS FILE " + name + " DEFINES NO COLUMN (COLUMN COUNT " +
                          intText(s.column_count) + ")");
    // The size of the run tables is known now: too large ends the program at once. The
    // column records are read before the tables are taken, so a file that ends early
    // fails before any large table exists.
    requireRunTablesFit(symbol_count, s.column_count);
    int16_t c = s.column_count;
    s.columns.size(c);
    for (int i = 1; i <= c; ++i)
        s.columns[i].macd_fast_period = readInteger(reader);
    readDescription(reader);
    for (int i = 1; i <= c; ++i)
        s.columns[i].signal_period = readInteger(reader);
    readDescription(reader);
    for (int i = 1; i <= 4; ++i)
        s.use_signal_line[i] = readInteger(reader);
    readDescription(reader);
    for (int i = 1; i <= c; ++i) {
        s.columns[i].stoc_period_2 = readInteger(reader);
        s.columns[i].stoc_period_3 = readInteger(reader);
    }
    readDescription(reader);
    for (int i = 1; i <= c; ++i) {
        ColumnSpec& column = s.columns[i];
        column.record_line = lineOfNextItem(reader);
        column.period_bars = readInteger(reader);
        column.days_per_bar = readInteger(reader);
        column.multiplier = readSingle(reader);
        column.ma_type = readInteger(reader);
        column.h_period = readInteger(reader);
        column.smoothing = readInteger(reader);
        readDescription(reader);
    }
    sizeRunTables(tables, s, symbol_count);
}

int16_t countLines(const std::string& name) {
    std::string text;
    int error = platform::readTextFile(name, text);
    if (error != 0) fatalError(error, "FILE " + name);
    size_t lines = platform::splitLines(text).size();
    // Symbols are counted up to one past the last in 16 bits.
    if (lines > kMostSymbolListLines) {
        fatalError(kOverflow, "SYMBOL LIST " + name + " HAS " + std::to_string(lines) +
                                  " LINES, MORE THAN THE " + std::to_string(kMostSymbolListLines) +
                                  " IT MAY HOLD");
    }
    return int16_t(lines);
}

bool readSymbolRecord(ItemReader& reader, SymbolRecord& record) {
    record.symb = readItem(reader);
    if (isBlank(record.symb)) return false;
    record.description = readItem(reader);
    record.category = readItem(reader);
    return true;
}
