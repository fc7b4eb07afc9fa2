#include "corrix/output_csv.h"

#include "common/fatal.h"
#include "common/price_line.h"
#include "corrix/failure.h"
#include "platform/files.h"

std::string outputCsvText(const PriceTable& table) {
    std::string text;
    for (const PriceRow& row : table.rows) {
        appendPriceLine(text, row.date_text, row.open, row.high, row.low, row.close, row.volume);
    }
    return text;
}

void writeOutputCsv(const PriceTable& table, const std::string& name) {
    // Temporary files of this output that a corrix which no longer runs left behind.
    platform::removeStaleTemporariesOf(name);
    int error = platform::replaceFile(name, outputCsvText(table));
    if (error != 0) {
        fatalError(error, "WRITING " + name);
    }
}
