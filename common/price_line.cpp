#include "common/price_line.h"

#include "common/number_text.h"

void appendPriceLine(std::string& text, std::string_view date_text, float open, float high,
                     float low, float close, double volume) {
    text += date_text;
    for (float price : {open, high, low, close}) {
        text += ',';
        text += trimmedNumberText(price);
    }
    text += ',';
    text += trimmedNumberText(volume);
    text += "\r\n";
}
