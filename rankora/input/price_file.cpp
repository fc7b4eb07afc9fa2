#include "rankora/input/price_file.h"

#include <cmath>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/fatal.h"
#include "common/numeric_value.h"
#include "platform/clock.h"
#include "rankora/console/console_helpers.h"
#include "rankora/indicators/averaging_kernels.h"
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

float priceValue(const LineFields& fields, int k) {
    return toSingle(numericValue(fieldOf(fields, k)));
}

// The date of field 1 normalised to MM/DD/YYYY, and its date number.
void lineDate(std::string_view text, std::string& date, float& number) {
    if (plainDate(text, date, number)) return;
    const DateParts& parts = splitDate(std::string(text));
    date = parts.part[1] + "/" + parts.part[2] + "/" + parts.part[3];
    number = dateNumber(date);
}

// The keyboard is looked at no more often than this while a file loads.
constexpr double kKeyPollInterval = 0.004;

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

// Loads one line into bar i, split in place; false when the line is dated after the end
// date. The ATR walk carries the ATR from the bar before.
bool loadLine(ConsoleOut& out, const std::string& symb, std::string_view line, int16_t i,
              float end_date, IndicatorSettings& settings, PriceHistory& history,
              LineFields& fields, AtrWalk& atr_walk) {
    splitFields(line, fields);
    float number = 0;
    std::string& date = history.bar_date[i];
    lineDate(fields.field[1], date, number);
    if (number > end_date) {
        date.clear();  // the bars after the last loaded one hold no date
        return false;
    }
    history.bar_open[i] = priceValue(fields, 2);
    history.bar_high[i] = priceValue(fields, 3);
    history.bar_low[i] = priceValue(fields, 4);
    history.bar_close[i] = priceValue(fields, 5);
    double volume = numericValue(fieldOf(fields, 6));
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
    if (settings.bar_check == 1) checkBar(out, symb, history, i, settings.bar_check_multiplier);
    return true;
}

}  // namespace

[[noreturn]] void failAtLine(const FatalError& error, const std::string& symb, size_t line) {
    std::string place = "PRICE FILE " + symb + ".CSV LINE " + std::to_string(line);
    fatalError(error.number, error.detail.empty() ? place : place + ": " + error.detail);
}

void readPriceFile(ConsoleOut& out, const std::string& symb, const std::vector<std::string>& lines,
                   float end_date, IndicatorSettings& settings, PriceHistory& history) {
    std::vector<std::string_view> views(lines.begin(), lines.end());
    readPriceFile(out, symb, views, end_date, settings, history);
}

void readPriceFile(ConsoleOut& out, const std::string& symb,
                   const std::vector<std::string_view>& lines, float end_date,
                   IndicatorSettings& settings, PriceHistory& history) {
    int16_t i = 1;
    size_t next = 0;
    AtrWalk atr_walk;
    LineFields fields;
    double next_poll = 0;  // the keyboard is looked at on the first line
    for (;;) {
        if (next >= lines.size()) fatalError(kInputPastEnd, "PRICE FILE " + symb + ".CSV IS EMPTY");
        std::string_view line = lines[next++];
        if (isBlank(line)) break;
        bool loaded = false;
        try {
            loaded = loadLine(out, symb, line, i, end_date, settings, history, fields, atr_walk);
        } catch (const FatalError& error) {
            failAtLine(error, symb, next);
        }
        if (!loaded) break;
        // Every few milliseconds the keys typed since are taken: Q or q ends the program,
        // any other key skips the pauses of the run. The clock itself is read on every 16th
        // line only.
        if (i % 16 == 1) {
            double now = platform::monotonicSeconds();
            if (now >= next_poll) {
                next_poll = now + kKeyPollInterval;
                for (int key = out.console->pollKey(); key != -1; key = out.console->pollKey())
                    runKey(key);
            }
        }
        i = checked16(i + 1);
        if (next >= lines.size()) break;
    }
    history.last_bar = int16_t(i - 1);

    // A negative smoothing period is taken as 0: the average then raises it to 1.
    if (settings.ts_close_smoothing < 0) settings.ts_close_smoothing = 0;
    for (int k = settings.ts_close_smoothing + 1; k <= history.last_bar; ++k) {
        history.ts_close[k] = sma(settings.ts_close_smoothing, history.bar_close, int16_t(k));
    }
}
