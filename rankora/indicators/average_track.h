// An averaging kernel evaluated on one series at many bars. In the fast form ema_k runs its
// recursion once and keeps its value at every bar it passed, and ewma forms its normalised
// weights once; the values are those of the kernels called afresh at every bar.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "rankora/tables/run_tables.h"

// What one track has kept. A track serves one kind, period, multiplier and series; asked
// for another, it starts again. The series must not change while the track is in use.
struct AverageTrack {
    bool ready = false;
    int16_t kind = 0;
    int16_t n = 0;
    float m = 0;
    const Series* series = nullptr;
    std::vector<double> weights;  // ewma: weight / weight sum, oldest value first
    std::vector<float> ema;       // ema_k at bars 0 to the newest bar passed
    float ema_k_factor = 0;
};

// moving_average(kind, n, m, series, bar), with n raised in the caller's variable as the
// kernel raises it.
float trackedAverage(AverageTrack& track, int16_t kind, int16_t& n, float m, const Series& series,
                     int16_t bar);

// Tracks of several kinds, periods and series, each found again by what it serves. A track
// stays where it is while others are added.
struct AverageTracks {
    std::deque<AverageTrack> kept;
};
// The track of the pool that serves kind, n (raised to 1 in a copy, as the kernels raise it),
// m and series; a new one when none does.
AverageTrack& trackFor(AverageTracks& tracks, int16_t kind, int16_t n, float m,
                       const Series& series);
// In the fast form: a track for ema_k (kind 1) with n, m and series started when the pool has
// none and n is at most `bar`. Nothing else changes: the caller's period is not raised.
void keepTrack(AverageTracks& tracks, int16_t kind, int16_t n, float m, const Series& series,
               int16_t bar);
// Runs the ema_k recursions of the pool's tracks that have not reached `bar` side by side up
// to `bar`: each value is the one its own recursion gives.
void advanceTogether(AverageTracks& tracks, int16_t bar);
// moving_average(kind, n, m, series, bar) from the track of the pool that serves them.
float pooledAverage(AverageTracks& tracks, int16_t kind, int16_t& n, float m, const Series& series,
                    int16_t bar);
