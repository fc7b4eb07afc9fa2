#include "corrix/output_csv.h"

#include "common/fatal.h"
#include "common/price_line.h"
#include "corrix/failure.h"
#include "platform/files.h"

namespace {

constexpr const char* kOutputFile = "OUTPUT.CSV";

}  // namespace

std::string outputCsvText(const PriceTable& table) {
    std::string text;
    for (const PriceRow& row : table.rows) {
        appendPriceLine(text, row.date_text, row.open, row.high, row.low, row.close, row.volume);
    }
    return text;
}

void writeOutputCsv(const PriceTable& table) {
    int error = platform::replaceFile(kOutputFile, outputCsvText(table));
    if (error != 0) {
        fatalError(error, std::string("WRITING ") + kOutputFile);
    }
}
