// An averaging kernel evaluated on one series at many bars. In the fast form ema_k runs its
// recursion once and keeps its value at the bars it passed (several recursions side by side
// keep the newest bars only and form an older one again when it is asked for), and ewma
// forms its normalised weights once and its sums of neighbouring bars side by side; the
// values are those of the kernels called afresh at every bar.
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
    double weight_ratio = 0;      // ewma: each weight against the one before, as formed
    struct EwmaBlock {
        int from = 0, count = 0;  // the values at bars from to from + count - 1
        float values[8] = {};
    };
    std::vector<EwmaBlock> ewma_blocks;  // ewma: values formed together, the newest last
    std::vector<float> ema;              // ema_k at bars 0 to the newest bar passed
    // ema_k at bars hole_from to hole_to - 1 is not kept (a recursion run side by side keeps
    // the newest bars only); it is formed again when asked for.
    int hole_from = 0, hole_to = 0;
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
// The same for the tracks of several series, each to the last bar of its series.
void advanceToSeriesEnds(AverageTracks& tracks);
// The ewma weights of an ewma track (kind 0) that serves n: formed when not yet.
const std::vector<double>& ewmaWeights(AverageTrack& track);
// moving_average(kind, n, m, series, bar) from the track of the pool that serves them.
float pooledAverage(AverageTracks& tracks, int16_t kind, int16_t& n, float m, const Series& series,
                    int16_t bar);

// An estimate of an ewma or swma at the bars a look-back passes, newest first, with a distance
// that the kernel's rounded value cannot pass. Every term and every addition of those float
// sums is rounded to 24 bits, so the value lies within (n + 4) x 2^-23 of the sum of the
// magnitudes of its terms (and a few of the smallest singles) from the exact weighted sum.
// The estimate is that weighted sum in double, carried from one bar to the one before and
// formed afresh every 1024 bars at most (sooner when carrying multiplies its error), which
// strays from it by far less than that distance. So a value compared with the estimate
// farther than the distance compares the same way with the kernel's value; a nearer one
// needs the value itself.
class AverageEstimate {
  public:
    // The ewma of an ewma track (kind 0) that serves n (1 or more) on the series.
    static AverageEstimate ofEwma(AverageTrack& track, int16_t n, const Series& series);
    // The swma of n (1 or more) on the series.
    static AverageEstimate ofSwma(int16_t n, const Series& series);
    // False when the weights are not all finite and above 0: the estimate is not used.
    bool usable() const { return usable_; }
    // The estimate at `at` (best passed one bar after the other, newest first) and its
    // distance; 0 and 0 below bar n, where the average is 0.
    void moveTo(int at, double& value, double& distance);

  private:
    AverageEstimate(int16_t n, const Series& series) : n_(n), series_(&series) {}
    void formAt(int at);
    void check();

    int n_;
    const Series* series_;
    std::vector<double> weights_;  // ewma, oldest first
    double ratio_ = 0;             // ewma: each weight against the one before
    int recent_ = 0;               // swma: the newest bars, weighing recent_weight_
    double recent_weight_ = 0, older_weight_ = 0;
    bool usable_ = false;
    int at_ = -1;
    int since_fresh_ = 0;
    int fresh_every_ = 1024;
    double value_ = 0, magnitude_ = 0, peak_magnitude_ = 0;
    double recent_sum_ = 0, older_sum_ = 0, recent_size_ = 0, older_size_ = 0;  // swma
};

// The sign (1, -1) of value - the average at `at` when the estimate tells it; 0 when the
// value needs the average itself.
int signAgainstEstimate(AverageEstimate& estimate, double value, int at);
