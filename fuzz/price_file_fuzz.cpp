// The price line splitter with the date number of its first field, and the price file
// reader on the lines of the input.
#include "common/calendar.h"
#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "platform/files.h"
#include "rankora/input/price_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // The date parts are shared from one split to the next: every input starts afresh.
    resetDateParts();
    std::vector<std::string> lines = platform::splitLines(textOf(data + 3, size - 3));
    for (const std::string& line : lines) {
        expectingFailures([&] {
            std::vector<std::string> fields = splitCsvLine(line);
            dateNumber(fields[1]);
            dateNumberDouble(fields[1]);
        });
    }
    if (lines.size() > 32766) return 0;

    IndicatorSettings settings;
    settings.bar_check = data[0] & 1;
    settings.bar_check_multiplier = float(data[0] >> 1) / 16.0f;
    settings.ts_close_smoothing = int16_t(int(data[1] % 40) - 4);
    // End dates from before the first year to far beyond the last.
    float end_date = data[2] == 255 ? 3.0e38f : float(1900 + data[2]);
    PriceHistory history;
    sizePriceHistory(history, int16_t(lines.size() + 1));
    platform::ScriptedConsole console;
    ConsoleOut out{&console};
    expectingFailures([&] {
        PriceFault fault = readPriceFile(out, "FUZZ", lines, end_date, settings, history);
        // A file with a fault loads nothing.
        if (fault && history.last_bar != 0) __builtin_trap();
    });
    return 0;
}
