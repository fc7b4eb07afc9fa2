// corrix's reading pass on arbitrary file text, then the adjustment and the output text of
// what it read. The first bytes choose the adjustment.
#include <cstring>

#include "corrix/adjustment.h"
#include "corrix/output_csv.h"
#include "corrix/price_table.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHead = 1 + 4 + 4;
    if (size < kHead) return 0;
    Answers answers;
    answers.adjustment_type = int16_t(data[0] & 1 ? 1 : 2);
    answers.volume_flag = data[0] & 2 ? "Y" : "N";
    float amount;
    std::memcpy(&amount, data + 1, sizeof amount);
    answers.price_factor = amount;
    answers.dividend_price = amount;
    std::memcpy(&answers.adjustment_date, data + 5, sizeof answers.adjustment_date);
    std::string contents = textOf(data + kHead, size - kHead);
    expectingFailures([&] {
        PriceTable table = parsePriceTable("FUZZ.CSV", contents);
        adjustPrices(table, answers);
        outputCsvText(table);
    });
    return 0;
}
