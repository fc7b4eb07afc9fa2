// The download reader on arbitrary files, with the settings from the first byte, and the
// update of a history by the rows read from the rest.
#include "fuzz/fuzz_support.h"
#include "import/download_reader.h"
#include "import/history_update.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ReadSettings settings;
    settings.adjusted = data[0] & 1;
    settings.order = DayMonthOrder((data[0] >> 1) % 3);
    std::string text = textOf(data + 1, size - 1);
    expectingFailures([&] {
        DownloadRead read = readDownload(text, settings);
        // The same rows against a history read from the second half of the text.
        DownloadRead older = readDownload(std::string_view(text).substr(text.size() / 2), settings);
        HistoryUpdate update = updateHistory(older.rows, read.rows);
        for (size_t i = 1; i < update.rows.size(); ++i)
            if (update.rows[i - 1].key >= update.rows[i].key) abort();
        if (update.factor) splitName(*update.factor);
    });
    return 0;
}
