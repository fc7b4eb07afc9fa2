// The user's answers of one corrix run, and the two numbers derived from them while the
// questions are asked.
#pragma once

#include <cstdint>
#include <string>

struct Answers {
    int16_t adjustment_type = 0;  // 1 = split, any other value = dividend
    float left_side = 0;          // split ratio left:right, 2:1 halves the prices
    float right_side = 0;
    std::string volume_flag;  // the volume is adjusted only when this is "Y" or "y"
    float dividend_price = 0;
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
    std::string input_file;  // as typed, without blanks around it

    float price_factor = 0;     // split: F = 1 / (left / right)
    float adjustment_date = 0;  // date number of year, month and day
};

bool isSplit(const Answers& answers);
bool adjustsVolume(const Answers& answers);
