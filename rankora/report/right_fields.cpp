#include "rankora/report/right_fields.h"

#include <cmath>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/fatal.h"
#include "common/number_text.h"
#include "rankora/report/column_cells.h"

namespace {

// A bull/bear or 4-200 percent of this value means the average was 0.
constexpr float kNoAverage = -1000;
// A percent from the highest or lowest close of this value means that close was 0.
constexpr float kNoExtreme = 10.0f;
// A range position of this value means the range was flat.
constexpr int16_t kFlatRange = 1000;

// The limits that choose the width of the trailing-stop delta and stop.
constexpr float kThreeDigits = 99.95f;
constexpr float kTwoDigits = 9.95f;
// Percents down to this value keep their decimal.
constexpr float kBearDecimalLimit = -99.95f;

const SymbolResults& results(const FieldSource& source) {
    return source.tables.symbols[source.slot];
}

const std::string& symbolText(const FieldSource& source, int index) {
    return source.tables.symbol_text.at(source.slot, index);
}

// A 16-bit value without its sign, as a plain number item.
void writeMagnitudeItem(ReportOut& out, int16_t value) {
    writeNumber(out, checked16(value < 0 ? -(long long)value : value));
}

const char* widthPicture(float value, const char* three, const char* two, const char* one) {
    if (value >= kThreeDigits) return three;
    if (value >= kTwoDigits) return two;
    return one;
}

// "?" when the close has moved against the side, the side, then (delta/stop%).
void writeStopState(ReportOut& out, const SymbolResults& symbol) {
    if (symbol.ts_total < 0) writeText(out, "?");
    writeText(out, symbol.ts_side);
    writePictured(out, widthPicture(symbol.ts_delta, "(###", "(##.#", "(#.#"), symbol.ts_delta);
    writePictured(out, widthPicture(symbol.ts_stop, "/###%) ", "/##.#%) ", "/#.#%) "),
                  symbol.ts_stop);
}

void writeStopGain(ReportOut& out, const SymbolResults& symbol) {
    writeFittedSigned(out, symbol.ts_total, symbol.ts_total >= 100 ? 0 : 1, 0);
    writeText(out, "% IN");
    writeMagnitudeItem(out, symbol.ts_bars);
    writeText(out, "BAR");
}

void writeStopRun(ReportOut& out, const SymbolResults& symbol) {
    writeText(out, " D=");
    writeFittedSigned(out, symbol.ts_run_pct, 1, 1);
    writeText(out, "%,");
    writeMagnitudeItem(out, symbol.ts_turn_bars);
}

const char* channelLetter(int16_t state) {
    return state == 1 ? "L" : "S";
}

// The word follows channel B; "?" marks that channel A disagrees. Any state other than
// 0 or 1 leaves the field empty.
void writeChannelStates(ReportOut& out, const SymbolResults& symbol) {
    int16_t a = toInt16(symbol.channel_state_a);
    int16_t b = toInt16(symbol.channel_state_b);
    if ((a != 0 && a != 1) || (b != 0 && b != 1)) return;
    const char* opening =
        b == 1 ? (a == 1 ? " LONG (" : " ?LONG (") : (a == 0 ? " SHRT (" : " ?SHRT (");
    writeText(out, opening);
    writeText(out, channelLetter(a));
    writeText(out, ",");
    writeText(out, channelLetter(b));
    writeText(out, ")");
}

// Bull/bear average k against the close now, with the slope mark from two bars earlier.
void writeBullBear(ReportOut& out, int16_t row, const FieldSource& source) {
    int k = row - 2;
    const SymbolResults& symbol = results(source);
    float now = symbol.bb_pct[k];
    float before = symbol.bb_pct_prev[k];
    bool tight = row >= 7;
    writeText(out, "MA(");
    writeFittedCount(out, source.settings.bb_periods[k]);
    if (now < 0) {
        writeText(out, tight ? ")(" : ") (");
    } else {
        writeText(out, tight ? ")=" : ") =");
    }
    if (now == kNoAverage) {
        writeText(out, " ----");
        return;
    }
    writePictured(out, now <= kBearDecimalLimit ? "####.%" : "###.#%", now);
    writeText(out, before >= now ? "+" : "-");
    if (row % 2 == 0) writeText(out, "'");
}

// 4-200 average j against bull/bear average k, with the texts of one field.
struct PairField {
    int j;
    int k;
    const char* bear;
    const char* bull;
    const char* dash;
};

void writePair(ReportOut& out, const PairField& field, const FieldSource& source) {
    const SymbolResults& symbol = results(source);
    const IndicatorSettings& settings = source.settings;
    float bull_bear = symbol.bb_pct[field.k];
    if (bull_bear == kNoAverage) {
        writeText(out, field.dash);
        return;
    }
    writeText(out, " ");
    int16_t ma_period = settings.ma_periods[field.j];
    // The shortest average of row 3 reads with two digits.
    if (field.j == 1 && ma_period < 10) writeText(out, "0");
    writeFittedCount(out, ma_period);
    writeText(out, "&");
    writeFittedCount(out, settings.bb_periods[field.k]);
    writeText(out, bull_bear >= symbol.ma_pct[field.j] ? field.bull : field.bear);
}

const PairField kRow3Pair = {1, 1, " ( BEAR ", " = Bull ", " ----------"};
const PairField kRow4Pair = {2, 2, " ( BEAR'", " = Bull' ", " ----------"};
const PairField kRow4LastPair = {3, 2, " ( BEAR ", " = Bull ", " ---------"};
const PairField kRow5Pair = {4, 3, " ( BEAR", " = Bull", " ----------"};
const PairField kRow5LastPair = {5, 3, " ( BEAR ", " = Bull ", " ----------"};
const PairField kRow6Pair = {6, 4, " ( BEAR'", " = Bull' ", " -----------"};
const PairField kRow7Pair = {7, 5, "( BEAR", "= Bull", " -----------"};
const PairField kRow8Pair = {8, 6, "( BEAR'", "= Bull'", " -----------"};

void writeOldNoteOrCategory(ReportOut& out, const FieldSource& source) {
    float last_date = source.tables.sym_last_date[source.slot];
    if (last_date < source.run.latest_date) {
        writeText(out, "*");
        writePictured(
            out, "###",
            double(barsBehind(last_date, source.run.latest_date, source.run.latest_date_text)));
        writeText(out, " SYM BARS OLD *");
    } else {
        writeText(out, symbolText(source, 3));
    }
}

void writeSymbolRsi(ReportOut& out, const FieldSource& source) {
    const SymbolResults& symbol = results(source);
    writeText(out, " RSI(");
    writeFittedCount(out, source.settings.rsi_period);
    writeText(out, ",");
    writeFittedCount(out, source.settings.rsi_signal_period);
    writeText(out, ") ");
    writeHalfMark(out, symbol.rsi_signal);
    writeFittedSigned(out, symbol.rsi_signal, 1, 0);
    writeSignMark(out, symbol.rsi_diff);
}

void writeSymbolMacd(ReportOut& out, const FieldSource& source) {
    const SymbolResults& symbol = results(source);
    writeText(out, " MACD(");
    writeFittedCount(out, source.settings.macd_period_b);
    writeText(out, ",");
    writeFittedCount(out, source.settings.macd_period_a);
    writeText(out, ")=");
    writeFittedSigned(out, symbol.macd_pct, 1, 1);
    writeText(out, "%");
    writeDirectionMark(out, symbol.macd_dir);
}

void writeRangePosition(ReportOut& out, const SymbolResults& symbol) {
    writeText(out, "HH_LL RNG=");
    if (symbol.range_pos == kFlatRange) {
        writeText(out, "----");
    } else {
        writePictured(out, "###%", symbol.range_pos);
    }
}

// Rows 9 and 10: the highest (row 9) or the lowest (row 10) close of the range window.
struct Extreme {
    const char* distance_label;  // after the months text
    const char* label;           // " HH=" or " LL="
    float pct;
    float shown_pct;  // the distance as row 9 (signed) or row 10 (without its sign) shows it
    double date;
    int16_t bars_since;
};

Extreme extremeOf(int16_t row, const SymbolResults& symbol) {
    if (row == 9) {
        return {" MN DD=",     " HH=",         symbol.hh_pct,
                symbol.hh_pct, symbol.hh_date, symbol.bars_since_hh};
    }
    return {" MN DU=",           " LL=", symbol.ll_pct, std::fabs(symbol.ll_pct), symbol.ll_date,
            symbol.bars_since_ll};
}

void writeExtremeDistance(ReportOut& out, const Extreme& extreme, int16_t range_bars) {
    writeText(out, monthsText(range_bars));
    writeText(out, extreme.distance_label);
    if (extreme.pct == kNoExtreme) {
        writeText(out, " ----");
    } else {
        writePictured(out, "###.#%", extreme.shown_pct);
    }
}

void writeExtremeDate(ReportOut& out, const Extreme& extreme) {
    writeText(out, extreme.label);
    if (extreme.pct == kNoExtreme) {
        writeText(out, " ----");
    } else {
        writeText(out, dateTextOfNumber(extreme.date));
    }
}

void writeExtremeAge(ReportOut& out, const Extreme& extreme) {
    writeText(out, extreme.label);
    writePictured(out, " ###", extreme.bars_since);
    writeText(out, " BARS ");
}

struct YearDay {
    long long year;
    long long day;
};

// The year and day of year of a date number; 31 December of a leap year is the whole
// number of the next year.
YearDay yearDayOf(float date_number) {
    double year = std::floor(double(date_number));
    // Date numbers come from 16-bit years; anything far beyond is no date at all.
    if (!(std::fabs(year) < 1e7)) fatalError(kOverflow, "DATE NUMBER");
    long long day = toInt16((double(date_number) - year) * 366);
    YearDay result{(long long)year, day};
    if (day == 0) {
        result.year -= 1;
        result.day = 366;
    }
    return result;
}

long long floorDiv(long long a, long long b) {
    long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days of the years from `first` up to, not including, `end`; every year divisible by 4
// has 366.
long long daysOfYears(long long first, long long end) {
    long long leap_years = floorDiv(end - 1, 4) - floorDiv(first - 1, 4);
    return 365 * (end - first) + leap_years;
}

}  // namespace

long long calendarDaysBetween(float from, float to) {
    YearDay start = yearDayOf(from);
    YearDay end = yearDayOf(to);
    return end.day - start.day + daysOfYears(start.year, end.year);
}

long long barsBehind(float last_date, float latest_date, const std::string& latest_date_text) {
    long long days = calendarDaysBetween(last_date, latest_date);
    if (days <= 0) return days;
    const DateParts& parts = splitDate(latest_date_text);
    int weekday = weekdayOf(parts.part[1], parts.part[2], parts.part[3]);
    // Every seven days going back hold one Saturday and one Sunday.
    long long weekend = days / 7 * 2;
    for (long long i = 0; i < days % 7; ++i) {
        if (weekday == 0 || weekday == 1) ++weekend;
        weekday = weekday == 0 ? 6 : weekday - 1;
    }
    return days - weekend;
}

std::string monthsText(int16_t range_bars) {
    float months = float(std::fabs(double(range_bars)) / 21);
    std::string text = numberText(months);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    if (text.size() < 2) text = "0" + text;
    return text;
}

void writeTrailingStopField(ReportOut& out, int16_t row, const FieldSource& source) {
    const SymbolResults& symbol = results(source);
    switch (row) {
        case 1:
            writeStopState(out, symbol);
            break;
        case 2:
            writeStopGain(out, symbol);
            break;
        case 9:
        case 10:
            writeExtremeDistance(out, extremeOf(row, symbol), symbol.range_bars);
            break;
        default:
            if (row >= 3 && row <= 8) writeBullBear(out, row, source);
            break;
    }
}

void writeChannelField(ReportOut& out, int16_t row, const FieldSource& source) {
    const SymbolResults& symbol = results(source);
    switch (row) {
        case 1:
            writeChannelStates(out, symbol);
            break;
        case 2:
            writeStopRun(out, symbol);
            break;
        case 3:
            writePair(out, kRow3Pair, source);
            break;
        case 4:
            writePair(out, kRow4Pair, source);
            break;
        case 5:
            writePair(out, kRow5Pair, source);
            break;
        case 6:
            writePair(out, kRow6Pair, source);
            break;
        case 7:
            writePair(out, kRow7Pair, source);
            break;
        case 8:
            writePair(out, kRow8Pair, source);
            break;
        case 9:
        case 10:
            writeExtremeDate(out, extremeOf(row, symbol));
            break;
        default:
            break;
    }
}

void writeLastField(ReportOut& out, int16_t row, const FieldSource& source) {
    const SymbolResults& symbol = results(source);
    switch (row) {
        case 1:
            writeText(out, symbolText(source, 1));
            if (symbol.range_bars < 0) writeText(out, " (C)");
            break;
        case 2:
            writeText(out, symbolText(source, 2));
            break;
        case 3:
            writeOldNoteOrCategory(out, source);
            break;
        case 4:
            writePair(out, kRow4LastPair, source);
            break;
        case 5:
            writePair(out, kRow5LastPair, source);
            break;
        case 6:
            writeSymbolRsi(out, source);
            break;
        case 7:
            writeSymbolMacd(out, source);
            break;
        case 8:
            writeRangePosition(out, symbol);
            break;
        case 9:
        case 10:
            writeExtremeAge(out, extremeOf(row, symbol));
            break;
        default:
            break;
    }
    lineEnd(out);
}
