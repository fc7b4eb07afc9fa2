// The number texts and the pictures on arbitrary values: a double, a single and a 16-bit
// value taken from the input bytes, the rest of the input as the picture.
#include <cstring>

#include "common/number_text.h"
#include "common/numeric_value.h"
#include "common/picture.h"
#include "common/text_out.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHead = sizeof(double) + sizeof(float) + sizeof(int16_t) + 2;
    if (size < kHead) return 0;
    double d;
    float f;
    int16_t i;
    std::memcpy(&d, data, sizeof d);
    std::memcpy(&f, data + 8, sizeof f);
    std::memcpy(&i, data + 12, sizeof i);
    int16_t decimals = int16_t(int(data[14] % 12) - 2);
    int16_t sign_slot = int16_t(data[15] & 1);
    int round_count = data[15] >> 1;
    std::string picture = textOf(data + kHead, size - kHead);

    expectingFailures([&] { numberText(d); });
    expectingFailures([&] { numberText(f); });
    expectingFailures([&] { numberText(i); });
    expectingFailures([&] { trimmedNumberText(d); });
    expectingFailures([&] { trimmedNumberText(f); });
    expectingFailures([&] { trimmedNumberText(i); });
    expectingFailures([&] {
        DecimalDigits digits = decimalDigits(d);
        roundDigits(digits, round_count);
    });
    expectingFailures([&] { formatPictured(picture, d); });
    expectingFailures([&] { formatPictured(picture, double(f)); });
    expectingFailures([&] { formatPictured(picture, double(i)); });
    expectingFailures([&] {
        ReportOut report;
        writeFittedSigned(report, f, decimals, sign_slot);
        writeFittedCount(report, i);
        writeNumber(report, f);
        writeNumber(report, d);
        writePictured(report, picture, d);
        tabTo(report, i);
    });
    // The picture text read as a number, as an answer or a file item would be.
    expectingFailures([&] { numericValue(picture); });
    expectingFailures([&] { singleValue(picture); });
    return 0;
}
