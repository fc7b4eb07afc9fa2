/*
 * Scans a trailing window of a series once, oldest bar first, for its highest or lowest value. The
 * exported functions only choose the direction; the local helpers correct n and deal with too few
 * bars before the shared scan runs.
 */
#include "rankora/indicators/window_search.h"

#include "common/arith.h"

namespace {

constexpr float kHighestStart = 0;
constexpr float kLowestStart = 1000000;

struct Extreme {
    float value;
    int bar;  // 0 while nothing beat the start value
};

// The extreme of bars b - n + 1 to b; the caller has made sure that b >= n >= 1.
Extreme searchWindow(int16_t n, const Series& series, int16_t b, bool highest) {
    Extreme extreme{highest ? kHighestStart : kLowestStart, 0};
    // With b = 5 and n = 3 this visits bars 3, 4 and 5; b >= n keeps the first index at 1 or
    // above.
    for (int i = b - n + 1; i <= b; ++i) {
        float value = series[i];
        if (highest ? value > extreme.value : value < extreme.value) extreme = {value, i};
    }
    return extreme;
}

float extremeValue(int16_t& n, const Series& series, int16_t b, bool highest) {
    // Raised before the test below, so n = 0 at b = 0 becomes 1 and returns 0 without a scan.
    if (n < 1) n = 1;
    if (b < n) return 0;
    return searchWindow(n, series, b, highest).value;
}

std::string extremeWithDate(ConsoleOut& out, int16_t& n, const Series& series,
                            const Table<std::string>& dates, int16_t b, int16_t& age,
                            bool highest) {
    if (n < 1) n = 1;
    if (b < n) {
        bell(out);
        return "";
    }
    Extreme extreme = searchWindow(n, series, b, highest);
    // The bar lies between 0 and b, so the age does too and fits int16_t.
    age = checked16(b - extreme.bar);
    return dates[extreme.bar];  // bar 0 holds no date
}

}  // namespace

float highestValue(int16_t& n, const Series& series, int16_t b) {
    return extremeValue(n, series, b, true);
}

float lowestValue(int16_t& n, const Series& series, int16_t b) {
    return extremeValue(n, series, b, false);
}

std::string highestWithDate(ConsoleOut& out, int16_t& n, const Series& series,
                            const Table<std::string>& dates, int16_t b, int16_t& age) {
    return extremeWithDate(out, n, series, dates, b, age, true);
}

std::string lowestWithDate(ConsoleOut& out, int16_t& n, const Series& series,
                           const Table<std::string>& dates, int16_t b, int16_t& age) {
    return extremeWithDate(out, n, series, dates, b, age, false);
}
