#include "common/picture.h"

#include "common/number_text.h"

namespace {

// A picture split into its literal prefix, its numeric field and its literal suffix.
struct Picture {
    std::string_view prefix;
    std::string_view suffix;
    int integer_places = 0;  // "#" before the point
    bool has_point = false;
    int decimal_places = 0;  // "#" after the point
    bool has_field = false;
};

Picture parsePicture(std::string_view text) {
    Picture picture;
    std::size_t start = 0;
    while (start < text.size()) {
        if (text[start] == '#') break;
        if (text[start] == '.' && start + 1 < text.size() && text[start + 1] == '#') break;
        ++start;
    }
    if (start == text.size()) {
        picture.prefix = text;
        return picture;
    }
    picture.has_field = true;
    picture.prefix = text.substr(0, start);
    std::size_t at = start;
    while (at < text.size() && text[at] == '#') {
        ++picture.integer_places;
        ++at;
    }
    if (at < text.size() && text[at] == '.') {
        picture.has_point = true;
        ++at;
        while (at < text.size() && text[at] == '#') {
            ++picture.decimal_places;
            ++at;
        }
    }
    picture.suffix = text.substr(at);
    return picture;
}

// The digit of the given place: place 1 is the first digit before the point, place 0 the
// first after it, lower places further right. Places outside the string are zeros.
char digitAt(const DecimalDigits& value, int place) {
    int index = value.exponent - place;
    if (index < 0 || index >= static_cast<int>(value.digits.size())) return '0';
    return value.digits[index];
}

void appendIntegerDigits(std::string& text, const DecimalDigits& value) {
    for (int place = value.exponent; place >= 1; --place)
        text += digitAt(value, place);
}

void appendDecimalDigits(std::string& text, const DecimalDigits& value, int places) {
    for (int place = 0; place > -places; --place)
        text += digitAt(value, place);
}

// The "%" form of a value that is wider than its field by more than four characters:
// P-1 digits before the point (at least one position always holds the sign), D after.
std::string exponentialField(DecimalDigits value, const Picture& picture) {
    int before = picture.integer_places > 0 ? picture.integer_places - 1 : 0;
    int significant = before + picture.decimal_places;
    if (significant <= 0) {
        significant = 1;
        before += 1;
    }
    roundDigits(value, significant);

    std::string text = "%";
    int spare = picture.integer_places - before - 1;
    if (spare > 0) text.append(spare, ' ');
    text += value.negative ? '-' : ' ';
    const int digit_count = static_cast<int>(value.digits.size());
    auto digit = [&](int index) { return index < digit_count ? value.digits[index] : '0'; };
    for (int index = 0; index < before; ++index)
        text += digit(index);
    if (picture.has_point) {
        text += '.';
        for (int index = before; index < before + picture.decimal_places; ++index) {
            text += digit(index);
        }
    }
    text += exponentText('E', value.exponent - before);
    return text;
}

}  // namespace

std::string formatPictured(std::string_view picture_text, double value) {
    const Picture picture = parsePicture(picture_text);
    std::string text(picture.prefix);
    if (!picture.has_field) return text;

    const DecimalDigits exact = decimalDigits(value);
    DecimalDigits shown = exact;
    const int places = shown.exponent + picture.decimal_places;
    // A rounding place left of every digit shows the value as zero without rounding.
    if (places >= 0 && places <= 64) roundDigits(shown, places);
    if (shown.digits == "0") shown.exponent = 0;

    const int integer_count = shown.exponent > 0 ? shown.exponent : 0;
    const int width = integer_count + (shown.negative ? 1 : 0);
    const int field = picture.integer_places;

    if (width > field + 4) {
        text += exponentialField(exact, picture);
        text += picture.suffix;
        return text;
    }
    if (width <= field) {
        int spare = field - width;
        bool leading_zero = spare > 0 && shown.exponent <= 0;
        text.append(spare - (leading_zero ? 1 : 0), ' ');
        // A negative value that rounds to zero keeps its sign.
        if (shown.negative) text += '-';
        if (leading_zero) text += '0';
    } else {
        text += '%';
        if (shown.negative) text += '-';
    }
    appendIntegerDigits(text, shown);
    if (picture.has_point) {
        text += '.';
        appendDecimalDigits(text, shown, picture.decimal_places);
    }
    text += picture.suffix;
    return text;
}
