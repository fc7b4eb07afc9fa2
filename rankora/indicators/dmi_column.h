// The directional movement index of a column: the upward part (+DM) and the downward part
// (-DM) of the daily move, each averaged and expressed in percent of the average true
// range (+DI and -DI), their difference, and the difference of their signal lines (the
// simple averages of +DI and -DI over the signal period).
//
// The averages are one of four smoothings: 0 Wilder, 1 exponential with k = 2 / (n + 1),
// 2 a rolling simple average, 3 the windowed ewma with a multiplier (its own kernel). Any
// other smoothing value averages the Wilder way.
//
// The move is taken from the normal highs and lows, from the closes (high/low mode 2), or
// from highs and lows whose shadows beyond the open-close body are limited to a multiple
// of ATR(20) (mode 1).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "rankora/tables/run_tables.h"

// Which prices make the directional movement.
struct DmiPrices {
    int16_t hilo_mode = 0;            // 1 limited shadows, 2 closes, other normal highs and lows
    float shadow_atr_multiplier = 0;  // mode 1: shadows end at the body times 1 + ATR ratio x this
};

struct DirectionalMove {
    float plus = 0;   // the up move when it is positive and larger than the down move
    float minus = 0;  // the down move when it is positive and larger than the up move
};

// The directional movement of bar i (i >= 2) against bar i - 1. Mode 1 limits the high of
// both bars to the body top times C and the low to the body bottom divided by C, with
// C = 1 + atr_ratio(i) x multiplier; a C of exactly 0 (only a negative multiplier gives it)
// leaves the low unlimited rather than dividing by 0.
DirectionalMove directionalMovement(const PriceHistory& history, const DmiPrices& prices,
                                    int16_t i);

// The directional movement and the true range of bars 2 to last_bar of one history, formed
// once for all the columns of the symbol; the history must not change while they are used.
// The averages of one period and smoothing carried through every bar are kept there too, those
// of the last bars that the signal lines read, for the columns that share them.
struct DmiChain {
    int16_t n = 0, smoothing = 0;
    int first = 0, last = 0;                // the bars of the first and the last kept averages
    std::vector<float> plus, minus, range;  // the three averages after each bar from `first`
};
struct DmiMoves {
    int16_t hilo_mode = 0;
    float shadow_atr_multiplier = 0;
    std::vector<float> plus, minus, true_range;  // by bar: the moves and the true range
    std::deque<DmiChain> chains;
};
DmiMoves dmiMoves(const PriceHistory& history, const DmiPrices& prices);
// In the fast form: the chains of the periods (raised to 1 as dmi_kernel raises them; those
// too long for the history left out) with the smoothing up to `bar`, carried side by side and
// kept in the moves for the columns that ask for them, with the averages that a signal period
// up to `longest_signal` reads. A column whose signal period is longer carries its own chain.
void keepDmiChains(DmiMoves& moves, const std::vector<int16_t>& periods, int16_t longest_signal,
                   int16_t smoothing, int16_t bar);

// +DI and -DI at `bar`, their signal lines and the average true range they were formed with.
struct DmiLines {
    float plus_di = 0;
    float minus_di = 0;
    float plus_signal = 0;
    float minus_signal = 0;
    float average_true_range = 0;  // 0 from the windowed ewma kernel, which has none of its own
};

// +DI and -DI from averages of +DM, -DM and the true range, started as the means of bars 2
// to n + 1 and carried forward to `bar` by the smoothing (0 Wilder, 1 exponential, 2
// rolling simple average, any other value as 0). Each bar from n + 2 on gets +DI and -DI
// (both 0 while the average true range is 0); the signal lines average the last s of them.
// A period n below 1 is raised to 1 first. Fewer than n + 1 bars: everything 0 and s left
// as it is; otherwise s below 1 is raised to 1, and s is lowered to 1 when there are fewer
// than n + s bars. The changed periods are handed back.
// With `moves` (formed for the same history and prices) the bars' movements are taken from
// them instead of being formed again.
DmiLines dmi_kernel(int16_t& n, int16_t& s, int16_t smoothing, const PriceHistory& history,
                    const DmiPrices& prices, int16_t bar, DmiMoves* moves = nullptr);

// +DI and -DI at each of the last s bars from the ewma (multiplier m) of the n values of
// +DM, -DM and the true range ending there; a zero average true range counts as 0.000001.
// Short histories and periods as in dmi_kernel.
DmiLines ewma_dmi_kernel(int16_t& n, float m, int16_t& s, const PriceHistory& history,
                         const DmiPrices& prices, int16_t bar, DmiMoves* moves = nullptr);

struct DmiColumnResult {
    float dmi = 0;       // +DI - -DI, or the difference of the signal lines when shown
    float dmi_diff = 0;  // (+DI - -DI) - (signal of +DI - signal of -DI)
};

// The DMI of one column over its period PERIOD_BARS x DAYS_PER_BAR at the symbol's last
// bar; 0 and 0 for a period of 1 or a period longer than the history. A kernel's change to
// the column's signal period is written back into the column for the rest of the run.
// `moves`, when given, are those of the history with the settings' high/low mode and shadow
// multiplier.
DmiColumnResult computeDmiColumn(const PriceHistory& history, const IndicatorSettings& settings,
                                 ColumnSpec& column, DmiMoves* moves = nullptr);

void storeDmiColumn(RunTables& tables, int16_t sym, int16_t col, const DmiColumnResult& result);
