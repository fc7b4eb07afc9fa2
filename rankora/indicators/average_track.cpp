#include "rankora/indicators/average_track.h"

#include "common/arith.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"

namespace {

void raisePeriod(int16_t& n) {
    if (n < 1) n = 1;
}

bool serves(const AverageTrack& track, int16_t kind, int16_t n, float m, const Series& series) {
    return track.ready && track.kind == kind && track.n == n && track.m == m &&
           track.series == &series;
}

void startTrack(AverageTrack& track, int16_t kind, int16_t n, float m, const Series& series) {
    track = AverageTrack{};
    track.ready = true;
    track.kind = kind;
    track.n = n;
    track.m = m;
    track.series = &series;
}

// The ewma weights as the kernel forms them: the oldest value weighs 1 and each newer one r
// times the one before, each divided by the sum of all n.
void formWeights(AverageTrack& track) {
    const int16_t n = track.n;
    float a = float(2.0 / double(checked16(n + 1)) * double(track.m));
    if (a == 1.0f) a = float(double(a) * double(0.99f));
    float r = float(1.0 / (1.0 - double(a)));
    double weight_sum = 0;
    double w = 1;
    for (int k = 0; k < n; ++k) {
        weight_sum = weight_sum + w;
        w = double(r) * w;
    }
    track.weights.resize(size_t(n));
    w = 1;
    for (int k = 0; k < n; ++k) {
        track.weights[size_t(k)] = divide(w, weight_sum);
        w = double(r) * w;
    }
}

float trackedEwma(AverageTrack& track, const Series& series, int16_t bar) {
    if (track.weights.empty()) formWeights(track);
    float result = 0;
    const int first = bar - track.n + 1;
    for (int k = 0; k < track.n; ++k) {
        float term = float(track.weights[size_t(k)] * double(series[first + k]));
        result = float(double(result) + double(term));
    }
    return result;
}

float trackedEmaK(AverageTrack& track, const Series& series, int16_t bar) {
    int16_t n = track.n;
    if (track.ema.empty()) {
        // The seed at bar n, the multiplier-1 ewma of bars 1 to n.
        track.ema.assign(size_t(n) + 1, 0.0f);
        track.ema[size_t(n)] = ewma(n, 1.0f, series, n);
        track.ema_k_factor = float(2.0 / double(checked16(track.n + 1)) * double(track.m));
    }
    const double k = track.ema_k_factor;
    if (int(track.ema.size()) <= bar) {
        size_t from = track.ema.size();
        track.ema.resize(size_t(bar) + 1);
        float v = track.ema[from - 1];
        for (size_t i = from; i <= size_t(bar); ++i) {
            v = float((double(series[int(i)]) - double(v)) * k + double(v));
            track.ema[i] = v;
        }
    }
    return track.ema[size_t(bar)];
}

}  // namespace

float trackedAverage(AverageTrack& track, int16_t kind, int16_t& n, float m, const Series& series,
                     int16_t bar) {
    if (kernelForm() == KernelForm::plain || (kind != 0 && kind != 1))
        return moving_average(kind, n, m, series, bar);
    raisePeriod(n);
    if (n > bar) return 0;
    if (!serves(track, kind, n, m, series)) startTrack(track, kind, n, m, series);
    return kind == 0 ? trackedEwma(track, series, bar) : trackedEmaK(track, series, bar);
}

float pooledAverage(AverageTracks& tracks, int16_t kind, int16_t& n, float m, const Series& series,
                    int16_t bar) {
    if (kernelForm() == KernelForm::plain || (kind != 0 && kind != 1))
        return moving_average(kind, n, m, series, bar);
    raisePeriod(n);
    if (n > bar) return 0;
    for (AverageTrack& track : tracks.kept)
        if (serves(track, kind, n, m, series))
            return trackedAverage(track, kind, n, m, series, bar);
    tracks.kept.emplace_back();
    return trackedAverage(tracks.kept.back(), kind, n, m, series, bar);
}

float walkedAtr(AtrWalk& walk, int16_t& n, const PriceHistory& history, int16_t bar) {
    float value;
    // The value at a bar from n on is the recursion state there: the first n bars were all
    // loaded when it was formed.
    if (kernelForm() == KernelForm::fast && walk.bar == bar - 1 && walk.n == n && walk.bar >= n &&
        n >= 1 && n <= history.bar_capacity) {
        double older_weight = double(checked16(n - 1));
        value = float((older_weight * double(walk.value) + double(true_range(history, bar))) /
                      double(n));
    } else {
        value = wilder_atr(n, history, bar);
    }
    walk.bar = bar;
    walk.n = n;
    walk.value = value;
    return value;
}
