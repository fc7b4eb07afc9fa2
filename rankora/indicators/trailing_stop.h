// The volatility trailing stop of a symbol: a walk over its history with a stop distance
// around the best smoothed close of the current phase, LONG or SHRT, that switches sides
// when the smoothed close stays beyond the stop for more than the switch delay, or goes
// beyond twice the stop at once; and what the walk leaves at the last bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/text_out.h"
#include "rankora/tables/run_tables.h"

// Wilder's average true range over n bars at every bar 0 to last_bar of the history, each
// value equal to wilder_atr(n) evaluated at that bar (n below 1 taken as 1).
Series atrSeries(const PriceHistory& history, int16_t n);

// 100 x the sample standard deviation of the n log returns ln(close(i) / close(i - 1)) of
// bars b - n + 1 to b. 0 for n below 2 and when the window reaches before bar 0; a return
// from or to a close that is not positive (bar 0 holds 0) counts as 0.
float historicVolatility(int16_t n, const Series& close, int16_t b);

// The stop distance d(b) in percent at every bar 0 to last_bar (0 at bar 0), with
// N = ts_period rounded half to even:
//   "ATR": ts_multiplier x ATR(N) / close x 100, or ts_multiplier x HV(N) on a bar whose
//          open, high and low all equal its close;
//   "SD":  ts_multiplier x population standard deviation of the N closes / close x 100;
//   "HV":  ts_multiplier x HV(N);
//   any other type: ts_period.
// The type texts are compared exactly.
Series stopDistances(const PriceHistory& history, const IndicatorSettings& settings);

// The fast form's estimates of the stop distances of "HV", "SD" and "ATR" with bars of
// closes only, N from 2 on: each bar's distance lies within tolerance x the magnitude of its
// estimate from it (the distance itself where it is cheap to form); an estimate that is not
// a number tells nothing. Formed in one pass over the history; false, with nothing formed,
// for the other types and periods, whose distances are formed exactly. The distances that are
// asked for exactly are kept beside them.
struct DistanceEstimates {
    const PriceHistory* history = nullptr;
    bool sd = false;  // "SD"; otherwise "HV" or "ATR" (the HV of the bars of closes only)
    int16_t n = 0;
    double multiplier = 0;
    double tolerance = 0;
    std::vector<float> returns;
    std::vector<double> estimate;  // one per bar 0 to last_bar
    Series atr;
    std::vector<float> value;
    std::vector<char> known;
};
bool estimateStopDistances(const PriceHistory& history, const IndicatorSettings& settings,
                           DistanceEstimates& estimates);

struct TrailingStopResult {
    bool computed = false;  // false when the history is shorter than SMP + ts_period
    std::string side;       // "LONG" or "SHRT"
    float anchor = 0;       // bar of the last switch
    float reference = 0;    // best smoothed close of the phase
    int16_t bars = 0;       // last_bar - anchor, negated for SHRT
    float total = 0;        // close change since the anchor in percent, negated for SHRT
    float stop = 0;         // smoothed stop distance at the last bar
    float delta = 0;        // |smoothed close against the reference| in percent
    int16_t turn_bars = 0;  // last_bar - extreme bar of the phase before the last switch
    // Last close against the highest (LONG) or lowest (SHRT) close of the last turn_bars
    // bars (at least one); 0 against an extreme of 0.
    float run_pct = 0;
};

// The stop level of the bars the walk visits from first_bar on, for a chart: below the best
// smoothed close by the stop distance on the LONG side, above it on the SHRT side, as the
// walk leaves them after each bar. Bars the walk does not visit are left out.
struct StopTrail {
    int16_t first_bar = 0;
    std::vector<int16_t> bar;
    std::vector<float> level;
    std::vector<int8_t> long_side;
};

// The trailing stop of the symbol in `history` at its last bar. A ts_vol_smoothing below 1
// is raised to 1 in the settings. Writes the T-STOP line when settings.quiet is 0 and the
// stop was computed, followed by the pace pause.
//
// A history that passes the length test but is too short for the walk to visit any bar
// keeps the start state: LONG, anchor INT(ts_period) + 1 with the smoothed close there as
// the reference, stop 0 and no earlier phase (turn_bars = last_bar). Bars before bar 0
// (a negative ts_period) hold 0: the walk starts at bar 1 at the earliest, and a total
// against a close of 0 is 0. A stop distance of exactly -100 % (or -50 %, for twice the
// distance) has no stop level: the fatal error 11.
// With `trail`, the levels of the bars from trail->first_bar on are added to it.
TrailingStopResult computeTrailingStop(ConsoleOut& out, const PriceHistory& history,
                                       IndicatorSettings& settings, StopTrail* trail = nullptr);

// The T-STOP line with its colours, then the pace pause.
void writeTrailingStopLine(ConsoleOut& out, const IndicatorSettings& settings,
                           const PriceHistory& history, const TrailingStopResult& result);

// Stores a computed stop in the symbol's results; a stop that was not computed leaves them
// as they are (ts_side empty).
void storeTrailingStop(RunTables& tables, int16_t sym, const TrailingStopResult& result);
