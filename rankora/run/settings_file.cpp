/*
 * Reads the settings file item by item in a fixed order, and the symbol list by line count and by
 * record. While the settings are read, a RecordCount follows the position, so that a file ending
 * early can be reported with the record's number and contents. The run tables are sized only after
 * the last record has been read. countLines supplies the symbol count that this sizing needs, so
 * it has to run first.
 */
#include "rankora/run/settings_file.h"

#include "common/arith.h"
#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/console/console_helpers.h"

namespace {

// What each record of the file holds, for the message of a file that ends too early;
// records from 27 on are the columns.
const char* const kRecordContents[] = {
    "",
    "AVG_DAYS, THE UNIT OF THE AVERAGED RATES IN DAYS",
    "ROC_TOTAL",
    "MA_W_DATA",
    "QUIET",
    "BAR_CHECK AND ITS BODY MULTIPLIER",
    "THE DEFAULT RANK SORT TYPE",
    "THE MACD COLUMNS' FAST FACTOR, MULTIPLIER AND KIND",
    "THE TRAILING STOP'S TYPE, PERIOD, MULTIPLIER, SMOOTHING AND SWITCH DELAY",
    "THE TRAILING STOP'S CLOSE SMOOTHING PERIOD",
    "THE PRICE CHANNEL PERIODS A AND B AND THEIR PRICE",
    "THE HIGHEST/LOWEST CLOSE RANGE IN MONTHS",
    "THE DMI SMOOTHING AND ITS MULTIPLIER",
    "THE RSI SMOOTHING AND ITS MULTIPLIER",
    "THE SIX BULL/BEAR PERIODS (A RECORD WITHOUT DESCRIPTION)",
    "THE MULTIPLIER AND KIND OF THE BULL/BEAR AND 4-200 AVERAGES",
    "THE EIGHT 4-200 MOVING AVERAGE PERIODS",
    "THE RSI PERIOD AND ITS SIGNAL LINE PERIOD",
    "THE MACD FAST AND SLOW PERIODS, MULTIPLIER AND KIND",
    "THE AVERAGE VOLUME PERIOD",
    "THE MFI FLOW KIND",
    "THE DMI HIGH/LOW MODE AND ITS ATR(20) MULTIPLIER",
    "THE NUMBER OF COLUMNS",
    "THE MACD FAST PERIOD OF EACH COLUMN",
    "THE SIGNAL LINE PERIOD OF EACH COLUMN",
    "THE SIGNAL LINE SWITCHES OF RSI, EFF, ROC AND DMI",
    "STOC PERIODS 2 AND 3 OF EACH COLUMN",
};
// Must equal the number of entries in kRecordContents, because recordContents indexes that array
// with every smaller record number.
constexpr int kFirstColumnRecord = 27;

// The record being read; a description ends it.
struct RecordCount {
    // Starts at 1 to match the table, whose entry 0 is an empty filler.
    int record = 1;
};

// The count moves on only after the description has been read, so a file that ends between the
// values and their description is still reported under that record.
void readDescription(ItemReader& reader, RecordCount& count) {
    readItem(reader);
    ++count.record;
}

// Record 27 is column 1, so an early end in record 29 is reported as column 3.
std::string recordContents(int record) {
    if (record < kFirstColumnRecord) return kRecordContents[record];
    return "COLUMN " + std::to_string(record - kFirstColumnRecord + 1) +
           ": PERIOD_BARS, DAYS_PER_BAR, MULTIPLIER, MA_TYPE, H_PERIOD, SMOOTHING";
}

void readRecords(ItemReader& reader, IndicatorSettings& settings, RecordCount& count,
                 int16_t symbol_count);

}  // namespace

void readSettingsFile(const std::string& name, IndicatorSettings& settings, RunTables& tables,
                      int16_t symbol_count) {
    ItemReader reader;
    openItemReaderOrStop(reader, name);
    readSettings(reader, settings, tables, symbol_count);
}

// The count lives outside the try block so that the handler can still see how far the reading
// came. When reading fails, the tables keep their previous size and contents, since readRecords
// never receives them.
void readSettings(ItemReader& reader, IndicatorSettings& settings, RunTables& tables,
                  int16_t symbol_count) {
    RecordCount count;
    try {
        readRecords(reader, settings, count, symbol_count);
    } catch (const FatalError& error) {
        // Only an early end is reworded; an error with another number passes on with its own
        // message.
        if (error.number != kInputPastEnd) throw;
        fatalError(kInputPastEnd, "SETTINGS FILE " + reader.name + " ENDS BEFORE RECORD " +
                                      std::to_string(count.record) + " IS COMPLETE\nRECORD " +
                                      std::to_string(count.record) + " HOLDS " +
                                      recordContents(count.record));
    }
    sizeRunTables(tables, settings, symbol_count);
}

namespace {

// The order of the reads is the file format: each value is taken from the next item, whatever it
// holds, so a read added, dropped or moved shifts everything after it. A change here also needs
// the matching change in kRecordContents and kFirstColumnRecord.
void readRecords(ItemReader& reader, IndicatorSettings& settings, RecordCount& count,
                 int16_t symbol_count) {
    const std::string& name = reader.name;
    IndicatorSettings& s = settings;
    // Starts from default values, so nothing from an earlier run's settings file remains.
    s = IndicatorSettings{};
    s.avg_days = readInteger(reader);
    readDescription(reader, count);
    s.roc_total = readInteger(reader);
    readDescription(reader, count);
    s.ma_w_data = readInteger(reader);
    readDescription(reader, count);
    s.quiet = readInteger(reader);
    readDescription(reader, count);
    s.bar_check = readInteger(reader);
    s.bar_check_multiplier = readSingle(reader);
    readDescription(reader, count);
    s.sort_type = readInteger(reader);
    readDescription(reader, count);
    s.macd_fast_factor = readSingle(reader);
    s.macd_col_multiplier = readSingle(reader);
    s.macd_col_kind = readInteger(reader);
    readDescription(reader, count);
    s.ts_type = readItem(reader);
    s.ts_period = readSingle(reader);
    s.ts_multiplier = readSingle(reader);
    s.ts_vol_smoothing = readInteger(reader);
    s.ts_switch_delay = readInteger(reader);
    readDescription(reader, count);
    s.ts_close_smoothing = readInteger(reader);
    readDescription(reader, count);
    s.channel_period_a = readInteger(reader);
    s.channel_period_b = readInteger(reader);
    s.channel_price = readInteger(reader);
    readDescription(reader, count);
    s.range_months = readInteger(reader);
    readDescription(reader, count);
    s.dmi_smoothing = readInteger(reader);
    s.dmi_multiplier = readSingle(reader);
    readDescription(reader, count);
    s.rsi_smoothing = readInteger(reader);
    s.rsi_multiplier = readSingle(reader);
    readDescription(reader, count);
    // These arrays are filled from index 1, as are the averages and columns below.
    for (int i = 1; i <= 6; ++i)
        s.bb_periods[i] = readInteger(reader);
    // Without this step by hand, every later record would be reported with a number one too low.
    ++count.record;  // the bull/bear periods have no description
    s.ma_multiplier = readSingle(reader);
    s.ma_kind = readInteger(reader);
    readDescription(reader, count);
    for (int i = 1; i <= 8; ++i)
        s.ma_periods[i] = readInteger(reader);
    readDescription(reader, count);
    s.rsi_period = readInteger(reader);
    s.rsi_signal_period = readInteger(reader);
    readDescription(reader, count);
    // The file gives period b before period a, the fast period before the slow one; swapping these
    // two reads would exchange them.
    s.macd_period_b = readInteger(reader);
    s.macd_period_a = readInteger(reader);
    s.macd_multiplier = readSingle(reader);
    s.macd_kind = readInteger(reader);
    readDescription(reader, count);
    s.volume_period = readInteger(reader);
    readDescription(reader, count);
    s.mfi_kind = readInteger(reader);
    readDescription(reader, count);
    s.hilo_mode = readInteger(reader);
    s.shadow_atr_multiplier = readSingle(reader);
    readDescription(reader, count);
    s.column_count = readInteger(reader);
    readDescription(reader, count);
    // Checked before the count is used as a size and as a loop limit below.
    if (s.column_count < 1)
        fatalError(0, "SETTINGS FILE " + name + " DEFINES NO COLUMN (COLUMN COUNT " +
                          intText(s.column_count) + ")");
    // The size of the run tables is known now: too large ends the program at once. The
    // column records are read before the tables are taken, so a file that ends early
    // fails before any large table exists.
    requireRunTablesFit(symbol_count, s.column_count);
    int16_t c = s.column_count;
    // The columns need their room before the loops below fill them: their values are spread over
    // records 23, 24 and 26 and one record each from 27 on.
    s.columns.size(c);
    for (int i = 1; i <= c; ++i)
        s.columns[i].macd_fast_period = readInteger(reader);
    readDescription(reader, count);
    for (int i = 1; i <= c; ++i)
        s.columns[i].signal_period = readInteger(reader);
    readDescription(reader, count);
    for (int i = 1; i <= 4; ++i)
        s.use_signal_line[i] = readInteger(reader);
    readDescription(reader, count);
    // Both periods of a column stand together, so the items run 2, 3, 2, 3 rather than all of one
    // kind first.
    for (int i = 1; i <= c; ++i) {
        s.columns[i].stoc_period_2 = readInteger(reader);
        s.columns[i].stoc_period_3 = readInteger(reader);
    }
    readDescription(reader, count);
    for (int i = 1; i <= c; ++i) {
        ColumnSpec& column = s.columns[i];
        // Taken before the first value is read, so it gives the line where the record begins and
        // not where it ends.
        column.record_line = lineOfNextItem(reader);
        column.period_bars = readInteger(reader);
        column.days_per_bar = readInteger(reader);
        column.multiplier = readSingle(reader);
        column.ma_type = readInteger(reader);
        column.h_period = readInteger(reader);
        column.smoothing = readInteger(reader);
        // Each column record has its own description, so the count rises by one per column: with 4
        // columns the last record is 30.
        readDescription(reader, count);
    }
}

}  // namespace

int16_t countLines(const std::string& name) {
    std::string text;
    int error = platform::readTextFile(name, text);
    if (error != 0) fatalError(error, "FILE " + name);
    // The count stays in size_t until the limit has been checked; narrowing it earlier could turn
    // a long list into a small or negative number.
    size_t lines = platform::splitLines(text).size();
    // Symbols are counted up to one past the last in 16 bits.
    if (lines > kMostSymbolListLines) {
        fatalError(kOverflow, "SYMBOL LIST " + name + " HAS " + std::to_string(lines) +
                                  " LINES, MORE THAN THE " + std::to_string(kMostSymbolListLines) +
                                  " IT MAY HOLD");
    }
    // At most 32766 gets here, so even one past the last symbol, 32767, still fits in 16 bits.
    return int16_t(lines);
}

// The first item is read outside the try block, so an early end there keeps the reader's own
// error. On a blank symbol the function returns before touching the description and category,
// which then keep what the caller had in them.
bool readSymbolRecord(ItemReader& reader, SymbolRecord& record) {
    // Remembered before anything is read, because the message names the line where the record
    // starts.
    size_t start = reader.pos;
    record.symb = readItem(reader);
    if (isBlank(record.symb)) return false;
    try {
        record.description = readItem(reader);
        record.category = readItem(reader);
    } catch (const FatalError& error) {
        // Errors other than an early end are passed on unchanged.
        if (error.number != kInputPastEnd) throw;
        size_t line = 1;
        for (size_t p = 0; p < start && p < reader.text.size(); ++p)
            if (reader.text[p] == '\n') ++line;
        fatalError(kInputPastEnd, "SYMBOL LIST " + reader.name + " ENDS IN LINE " +
                                      std::to_string(line) + ", SYMBOL " + record.symb +
                                      "\nEVERY LINE HOLDS SYMB, DESCRIPTION, CATEGORY");
    }
    return true;
}
