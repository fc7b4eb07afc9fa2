#include "rankora/input/price_file.h"

#include <cmath>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/fatal.h"
#include "common/numeric_value.h"
#include "rankora/console/console_helpers.h"
#include "rankora/indicators/averaging_kernels.h"

namespace {

constexpr int kMaxFields = 10;
constexpr double kVolumeWrap = 4294967296.0;  // a volume that overflowed a signed 32-bit field

std::string field(const std::vector<std::string>& fields, size_t k) {
    return k < fields.size() ? fields[k] : std::string();
}

float priceValue(const std::vector<std::string>& fields, size_t k) {
    return toSingle(numericValue(field(fields, k)));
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
    std::vector<std::string> fields(2);
    size_t k = 1;
    for (char c : line) {
        if (c == ',') {
            ++k;
            if (k > kMaxFields) fatalError(kSubscriptOutOfRange, "PRICE LINE " + line);
            fields.emplace_back();
        } else {
            fields[k] += c;
        }
    }
    const DateParts& parts = splitDate(fields[1]);
    fields[1] = parts.part[1] + "/" + parts.part[2] + "/" + parts.part[3];
    return fields;
}

namespace {

// Loads one line into bar i; false when the line is dated after the end date.
bool loadLine(ConsoleOut& out, const std::string& symb, const std::string& line, int16_t i,
              float end_date, IndicatorSettings& settings, PriceHistory& history) {
    std::vector<std::string> fields = splitCsvLine(line);
    if (dateNumber(fields[1]) > end_date) return false;
    history.bar_date[i] = fields[1];
    history.bar_open[i] = priceValue(fields, 2);
    history.bar_high[i] = priceValue(fields, 3);
    history.bar_low[i] = priceValue(fields, 4);
    history.bar_close[i] = priceValue(fields, 5);
    double volume = numericValue(field(fields, 6));
    history.bar_volume[i] = toSingle(volume >= 0 ? volume : kVolumeWrap - std::fabs(volume));
    if (history.bar_close[i] == 0) {
        history.bar_close[i] = 0.001f;
        if (history.bar_open[i] == 0) history.bar_open[i] = 0.001f;
        if (history.bar_high[i] == 0) history.bar_high[i] = 0.001f;
        if (history.bar_low[i] == 0) history.bar_low[i] = 0.001f;
    }
    int16_t atr_period = 20;
    float atr = wilder_atr(atr_period, history, i);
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
    int16_t i = 1;
    size_t next = 0;
    for (;;) {
        if (next >= lines.size()) fatalError(kInputPastEnd, "PRICE FILE " + symb + ".CSV IS EMPTY");
        const std::string& line = lines[next++];
        if (isBlank(line)) break;
        bool loaded = false;
        try {
            loaded = loadLine(out, symb, line, i, end_date, settings, history);
        } catch (const FatalError& error) {
            failAtLine(error, symb, next);
        }
        if (!loaded) break;
        int key = out.console->pollKey();
        if (key == 'Q' || key == 'q') throw ProgramEnd{};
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
