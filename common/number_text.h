// Plain number texts: a sign position (a blank or "-") followed by the digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// The decimal digits of a value: at most 16 significant digits, rounded to nearest at
// the 16th, trailing zeros dropped. Zero is the single digit "0", not negative.
// exponent is I, the number of digits before the decimal point (0 or below for values
// under 1: 0.004 gives digits "4" and exponent -2). A value that is not finite is the
// fatal error 6 (overflow).
// The digit string of DecimalDigits, held in place: 16 digits and a carry never need the
// heap, so the writers form their numbers without allocating.
class DigitString {
  public:
    static constexpr std::size_t kCapacity = 23;

    DigitString() = default;
    DigitString(std::string_view text) { assign(text); }
    DigitString(const char* text) : DigitString(std::string_view(text)) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char& operator[](std::size_t index) { return data_[index]; }
    char operator[](std::size_t index) const { return data_[index]; }
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    std::string_view substr(std::size_t from, std::size_t count = std::string_view::npos) const {
        return view().substr(from, count);
    }
    char* begin() { return data_; }
    char* end() { return data_ + size_; }

    void assign(std::string_view text);
    void assign(std::size_t count, char c);
    void resize(std::size_t count) { size_ = count < size_ ? count : size_; }
    void push_back(char c);
    DigitString& operator+=(char c) {
        push_back(c);
        return *this;
    }
    void insertFront(char c);
    std::size_t find_last_not_of(char c) const { return view().find_last_not_of(c); }

    friend bool operator==(const DigitString& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const DigitString& a, const char* b) {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const DigitString& a, const DigitString& b) {
        return a.view() == b.view();
    }
    friend std::ostream& operator<<(std::ostream& out, const DigitString& text);

  private:
    char data_[kCapacity];
    std::size_t size_ = 0;
};

struct DecimalDigits {
    DigitString digits;
    int exponent = 0;
    bool negative = false;
};
DecimalDigits decimalDigits(double value);

// No output writes a NaN or an infinity: such a value ends the program with the fatal error
// 6 (overflow).
void requireWritableNumber(double value);

// Rounds a digit string half up (away from zero) to at most `count` significant digits;
// a carry past the first digit adds a leading 1 and raises the exponent; trailing zeros
// are dropped. A count of 0 keeps "1" (exponent + 1) when the first digit is 5 or more, and
// gives zero otherwise. A result of zero is the digit "0".
void roundDigits(DecimalDigits& value, int count);

// An exponent as the number texts write it: the letter, the sign and at least two digits
// ("E+07", "D-08", "E+100").
std::string exponentText(char letter, int exponent);

// Plain number text: 14 gives " 14", -3 gives "-3".
std::string numberText(int16_t value);
// Singles with 7 significant digits: 12.5 gives " 12.5", 0.1 gives " .1", 1E-8 gives
// " 1E-08".
std::string numberText(float value);
// Doubles with 15 significant digits; the exponential form uses the letter D.
std::string numberText(double value);

// numberText without its leading and trailing blanks ("14", "-3", ".75").
std::string trimmedNumberText(int16_t value);
std::string trimmedNumberText(float value);
std::string trimmedNumberText(double value);
