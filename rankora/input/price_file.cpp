#include "rankora/input/price_file.h"

#include <algorithm>
#include <cmath>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/fatal.h"
#include "common/numeric_value.h"
#include "rankora/console/console_helpers.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"
#include "rankora/indicators/kernel_runs.h"

namespace {

constexpr int kMaxFields = 10;
constexpr double kVolumeWrap = 4294967296.0;  // a volume that overflowed a signed 32-bit field

// The fields 1 to count of a line, split at every comma without copying; more than 10 is the
// fatal error 9.
struct LineFields {
    std::string_view field[kMaxFields + 1];
    int count = 0;
};

void splitFields(std::string_view line, LineFields& fields) {
    fields.count = 1;
    size_t start = 0;
    for (size_t at = 0; at < line.size(); ++at) {
        if (line[at] != ',') continue;
        fields.field[fields.count] = line.substr(start, at - start);
        if (fields.count == kMaxFields)
            fatalError(kSubscriptOutOfRange, "PRICE LINE " + std::string(line));
        ++fields.count;
        start = at + 1;
    }
    fields.field[fields.count] = line.substr(start);
}

// Field k, or an empty one when the line has fewer.
std::string_view fieldOf(const LineFields& fields, int k) {
    return k <= fields.count ? fields.field[k] : std::string_view();
}

// The value of field k; `numbers` is cleared when the field holds text that is not a number
// (an empty field is 0).
double fieldValue(const LineFields& fields, int k, bool& numbers) {
    return fieldNumber(fieldOf(fields, k), numbers);
}

// Whether the prices and the volume, fields 2 to 6, are numbers.
bool pricesAreNumbers(const LineFields& fields) {
    bool numbers = true;
    for (int k = 2; k <= 6; ++k)
        fieldValue(fields, k, numbers);
    return numbers;
}

// The date of field 1 normalised to MM/DD/YYYY, and its date number (inlined: it runs on every
// line of every file).
[[gnu::always_inline]] inline void lineDate(std::string_view text, std::string& date,
                                            float& number) {
    if (plainDate(text, date, number)) return;
    const DateParts& parts = splitDate(std::string(text));
    date = parts.part[1] + "/" + parts.part[2] + "/" + parts.part[3];
    number = dateNumber(date);
}

void writeBarWarning(ConsoleOut& out, const std::string& symb, const std::string& date,
                     const char* what, float limit, const char* body, float ratio) {
    writeText(out, "       ");
    writeText(out, symb);
    writeText(out, ", ");
    writeText(out, date);
    writeText(out, what);
    writeFittedSigned(out, limit, 2, 0);
    writeText(out, body);
    writeFittedSigned(out, ratio, 2, 0);
    lineEnd(out);
    pace(out);
}

void checkBar(ConsoleOut& out, const std::string& symb, const PriceHistory& history, int i,
              float multiplier) {
    float open = history.bar_open[i], close = history.bar_close[i];
    float body_high = open > close ? open : close;
    float body_low = open < close ? open : close;
    float low = history.bar_low[i], high = history.bar_high[i];
    if (double(low) < divide(body_low, multiplier)) {
        writeBarWarning(out, symb, history.bar_date[i], ", BARLOW < (",
                        toSingle(divide(1, multiplier)), " x BODY LOW) @ ",
                        toSingle(divide(low, body_low)));
    }
    if (double(high) > double(body_high) * double(multiplier)) {
        writeBarWarning(out, symb, history.bar_date[i], ", BARHIGH > (", multiplier,
                        " x BODY HIGH) @ ", toSingle(divide(high, body_high)));
    }
}

}  // namespace

std::vector<std::string> splitCsvLine(const std::string& line) {
    LineFields fields;
    splitFields(line, fields);
    std::vector<std::string> texts(size_t(fields.count) + 1);
    for (int k = 1; k <= fields.count; ++k)
        texts[size_t(k)] = std::string(fields.field[k]);
    float number = 0;
    if (!plainDate(fields.field[1], texts[1], number)) {
        const DateParts& parts = splitDate(texts[1]);
        texts[1] = parts.part[1] + "/" + parts.part[2] + "/" + parts.part[3];
    }
    return texts;
}

namespace {

// A date not later than `previous`, the date number of the line before.
bool outOfOrder(float number, float previous) {
    return !(number > previous);
}

// What became of a line given to loadLine.
enum class LineLoad { loaded, after_end_date, dates_out_of_order, not_a_number };

// The usual line, read in one pass: a date field of at most 10 characters and five numbers
// written plainly (plainNumber), each up to the next comma, the last up to the end of the
// line. False for any other line (fewer or more fields, a blank, a sign, an exponent, text),
// which is then split and read field by field. The numbers are those fieldNumber gives.
struct PlainLine {
    std::string_view date;
    double value[5];
};

bool readPlainLine(std::string_view line, PlainLine& plain) {
    const char* at = line.data();
    const char* end = at + line.size();
    const char* comma = at;
    const char* date_end = at + (line.size() < 11 ? line.size() : 11);
    while (comma < date_end && *comma != ',')
        ++comma;
    if (comma == date_end) return false;
    plain.date = std::string_view(at, size_t(comma - at));
    at = comma;
    for (double& value : plain.value) {
        if (at == end) return false;  // fewer fields
        ++at;                         // past the comma
        if (!plainNumber(at, end, value)) return false;
        if (at != end && *at != ',') return false;
    }
    return at == end;
}

// The date of the last line read whose shared date parts are still to be set: the load reads
// the usual dates without them, and gives the parts that date before any other date is read
// and when it ends (also by an error).
struct PendingDateParts {
    std::string_view text;
    bool pending = false;

    void set() {
        if (!pending) return;
        pending = false;
        std::string normalised;
        float number = 0;
        plainDate(text, normalised, number);  // read before: the same parts, no error
    }
    ~PendingDateParts() { set(); }
};

// Loads one line into bar i, split in place, unless it is dated after the end date or breaks
// the format: a date not later than `previous`, or a price field holding text. The ATR walk
// carries the ATR from the bar before.
LineLoad loadLine(std::string_view line, int16_t i, float previous, float end_date,
                  PriceHistory& history, LineFields& fields, AtrWalk& atr_walk, float& number,
                  PendingDateParts& date_parts) {
    PlainLine plain;
    const bool is_plain = kernelForm() == KernelForm::fast && readPlainLine(line, plain);
    if (!is_plain) {
        splitFields(line, fields);
        plain.date = fields.field[1];
    }
    std::string& date = history.bar_date[i];
    if (is_plain && plainDateKeepingParts(plain.date, date, number)) {
        date_parts.text = plain.date;
        date_parts.pending = true;
    } else {
        date_parts.set();
        lineDate(plain.date, date, number);
    }
    LineLoad load = LineLoad::loaded;
    if (outOfOrder(number, previous))
        load = LineLoad::dates_out_of_order;
    else if (number > end_date)
        load = LineLoad::after_end_date;
    if (load != LineLoad::loaded) {
        date.clear();  // the bars after the last loaded one hold no date
        return load;
    }
    // The bar is filled as the fields are read; a field holding text refuses the whole file,
    // whose bars are then not used.
    bool numbers = true;
    double volume = 0;
    if (is_plain) {
        history.bar_open[i] = toSingle(plain.value[0]);
        history.bar_high[i] = toSingle(plain.value[1]);
        history.bar_low[i] = toSingle(plain.value[2]);
        history.bar_close[i] = toSingle(plain.value[3]);
        volume = plain.value[4];
    } else {
        history.bar_open[i] = toSingle(fieldValue(fields, 2, numbers));
        history.bar_high[i] = toSingle(fieldValue(fields, 3, numbers));
        history.bar_low[i] = toSingle(fieldValue(fields, 4, numbers));
        history.bar_close[i] = toSingle(fieldValue(fields, 5, numbers));
        volume = fieldValue(fields, 6, numbers);
    }
    if (!numbers) {
        date.clear();
        return LineLoad::not_a_number;
    }
    history.bar_volume[i] = toSingle(volume >= 0 ? volume : kVolumeWrap - std::fabs(volume));
    if (history.bar_close[i] == 0) {
        history.bar_close[i] = 0.001f;
        if (history.bar_open[i] == 0) history.bar_open[i] = 0.001f;
        if (history.bar_high[i] == 0) history.bar_high[i] = 0.001f;
        if (history.bar_low[i] == 0) history.bar_low[i] = 0.001f;
    }
    int16_t atr_period = 20;
    float atr = walkedAtr(atr_walk, atr_period, history, i);
    history.atr_ratio[i] = float(double(atr) / double(history.bar_close[i]));
    return LineLoad::loaded;
}

// Bars `from` to `to` of every table zero and empty.
void clearBars(PriceHistory& history, int from, int to) {
    for (int k = from; k <= to; ++k) {
        history.bar_date.items[size_t(k)].clear();
        history.bar_open.items[size_t(k)] = 0;
        history.bar_high.items[size_t(k)] = 0;
        history.bar_low.items[size_t(k)] = 0;
        history.bar_close.items[size_t(k)] = 0;
        history.bar_volume.items[size_t(k)] = 0;
        history.atr_ratio.items[size_t(k)] = 0;
        history.ts_close.items[size_t(k)] = 0;
    }
}

// The bars up to `held_bars` that a load leaves as they were: the ATR's first bars read the
// bars not loaded yet, which must be 0.
constexpr int kAtrFirstBars = 21;

// The bar-check warnings of bars 1 to `last`. They are written once the file is known to keep
// the format (or just before the program ends), so that a file that is not ranked shows no
// more than a missing one.
void writeBarWarnings(ConsoleOut& out, const std::string& symb, const IndicatorSettings& settings,
                      const PriceHistory& history, int16_t last) {
    if (settings.bar_check != 1) return;
    for (int16_t k = 1; k <= last; ++k)
        checkBar(out, symb, history, k, settings.bar_check_multiplier);
}

}  // namespace

[[noreturn]] void failAtLine(const FatalError& error, const std::string& symb, size_t line) {
    std::string place = "PRICE FILE " + symb + ".CSV LINE " + std::to_string(line);
    fatalError(error.number, error.detail.empty() ? place : place + ": " + error.detail);
}

std::string faultText(const PriceFault& fault) {
    const char* what =
        fault.kind == PriceFault::Kind::dates_out_of_order ? "DATES OUT OF ORDER" : "NOT A NUMBER";
    return std::string(what) + " AT LINE " + std::to_string(fault.line);
}

PriceFault findPriceFault(const std::string& symb, const std::vector<std::string_view>& lines,
                          size_t from, float previous) {
    LineFields fields;
    std::string date;
    for (size_t k = from; k < lines.size() && !isBlank(lines[k]); ++k) {
        try {
            splitFields(lines[k], fields);
            float number = 0;
            lineDate(fields.field[1], date, number);
            if (outOfOrder(number, previous)) return {PriceFault::Kind::dates_out_of_order, k + 1};
            if (!pricesAreNumbers(fields)) return {PriceFault::Kind::not_a_number, k + 1};
            previous = number;
        } catch (const FatalError& error) {
            failAtLine(error, symb, k + 1);
        }
    }
    return {};
}

PriceFault lastLinesFault(const std::string& symb, const std::vector<std::string_view>& lines,
                          size_t last) {
    return lastLinesSuspect(symb, lines, last) ? findPriceFault(symb, lines) : PriceFault{};
}

bool lastLinesSuspect(const std::string& symb, const std::vector<std::string_view>& lines,
                      size_t last) {
    LineFields fields;
    std::string date;
    float before = kBeforeFirstDate, number = 0;
    bool suspect = false;
    try {
        if (last > 0 && !isBlank(lines[last - 1])) {
            splitFields(lines[last - 1], fields);
            lineDate(fields.field[1], date, before);
        }
    } catch (const FatalError& error) {
        failAtLine(error, symb, last);
    }
    try {
        splitFields(lines[last], fields);
        lineDate(fields.field[1], date, number);
        suspect = outOfOrder(number, before) || !pricesAreNumbers(fields);
    } catch (const FatalError& error) {
        failAtLine(error, symb, last + 1);
    }
    return suspect;
}

PriceFault readPriceFile(ConsoleOut& out, const std::string& symb,
                         const std::vector<std::string>& lines, float end_date,
                         IndicatorSettings& settings, PriceHistory& history) {
    std::vector<std::string_view> views(lines.begin(), lines.end());
    return readPriceFile(out, symb, views, end_date, settings, history);
}

PriceFault readPriceFile(ConsoleOut& out, const std::string& symb,
                         const std::vector<std::string_view>& lines, float end_date,
                         IndicatorSettings& settings, PriceHistory& history) {
    int16_t i = 1;
    size_t next = 0;
    AtrWalk atr_walk;
    LineFields fields;
    PendingDateParts date_parts;
    float previous = kBeforeFirstDate;
    double next_poll = 0;  // the keyboard is looked at on the first line
    // The bars the previous file left (none in a history sized afresh): the first ones are
    // cleared now, those after the last bar loaded when the file is loaded.
    int held = 0;
    if (kernelForm() == KernelForm::fast) {
        held = std::min(int(history.held_bars), int(history.bar_capacity));
        held = std::min(held, int(history.bar_date.upper()));
        for (const Series* series :
             {&history.bar_open, &history.bar_high, &history.bar_low, &history.bar_close,
              &history.bar_volume, &history.atr_ratio, &history.ts_close})
            held = std::min(held, series->upper());
        history.held_bars = 32767;  // until the file is loaded
        clearBars(history, 1, std::min(held, kAtrFirstBars));
    }
    for (;;) {
        if (next >= lines.size()) fatalError(kInputPastEnd, "PRICE FILE " + symb + ".CSV IS EMPTY");
        std::string_view line = lines[next++];
        if (isBlank(line)) break;
        LineLoad load = LineLoad::loaded;
        float number = 0;
        try {
            load = loadLine(line, i, previous, end_date, history, fields, atr_walk, number,
                            date_parts);
        } catch (const FatalError& error) {
            writeBarWarnings(out, symb, settings, history, int16_t(i - 1));
            failAtLine(error, symb, next);
        }
        if (load != LineLoad::loaded) {
            date_parts.set();
            PriceFault fault;
            if (load == LineLoad::after_end_date) {
                // The lines that are not loaded must keep the format all the same.
                fault = findPriceFault(symb, lines, next - 1, previous);
                if (!fault) break;
            } else {
                fault.kind = load == LineLoad::dates_out_of_order
                                 ? PriceFault::Kind::dates_out_of_order
                                 : PriceFault::Kind::not_a_number;
                fault.line = next;
            }
            history.last_bar = 0;
            return fault;
        }
        previous = number;
        // Every few milliseconds the keys typed since are taken: Q or q ends the program,
        // any other key skips the pauses of the run. The clock itself is read on every 16th
        // line only.
        if (i % 16 == 1) {
            try {
                takeTypedKeys(out, next_poll);
            } catch (const ProgramEnd&) {
                // Q: the warnings of the bars loaded so far, as a missing file shows none.
                writeBarWarnings(out, symb, settings, history, i);
                throw;
            }
        }
        i = checked16(i + 1);
        if (next >= lines.size()) break;
    }
    date_parts.set();
    history.last_bar = int16_t(i - 1);
    writeBarWarnings(out, symb, settings, history, history.last_bar);

    // A negative smoothing period is taken as 0: the average then raises it to 1.
    if (settings.ts_close_smoothing < 0) settings.ts_close_smoothing = 0;
    const int first_smoothed = settings.ts_close_smoothing + 1;  // the average may raise it
    for (int k = first_smoothed; k <= history.last_bar; ++k) {
        history.ts_close[k] = sma(settings.ts_close_smoothing, history.bar_close, int16_t(k));
    }
    if (held > 0) {
        clearBars(history, history.last_bar + 1, held);
        for (int k = 1; k < std::min(first_smoothed, history.last_bar + 1); ++k)
            history.ts_close.items[size_t(k)] = 0;
    }
    if (kernelForm() == KernelForm::fast) history.held_bars = history.last_bar;
    return {};
}
