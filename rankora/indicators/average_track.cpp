#include "rankora/indicators/average_track.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "common/arith.h"
#include "rankora/indicators/averaging_kernels.h"
#include "rankora/indicators/kernel_form.h"

namespace {

void raisePeriod(int16_t& n) {
    if (n < 1) n = 1;
}

// The multiplier is compared by its bits: 0 and -0 give factors of different sign.
bool serves(const AverageTrack& track, int16_t kind, int16_t n, float m, const Series& series) {
    return track.ready && track.kind == kind && track.n == n &&
           std::bit_cast<uint32_t>(track.m) == std::bit_cast<uint32_t>(m) &&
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
void computeWeights(int16_t n, float m, std::vector<double>& weights, double& ratio) {
    float a = float(2.0 / double(checked16(n + 1)) * double(m));
    if (a == 1.0f) a = float(double(a) * double(0.99f));
    float r = float(1.0 / (1.0 - double(a)));
    ratio = double(r);
    double weight_sum = 0;
    double w = 1;
    for (int k = 0; k < n; ++k) {
        weight_sum = weight_sum + w;
        w = double(r) * w;
    }
    weights.resize(size_t(n));
    w = 1;
    for (int k = 0; k < n; ++k) {
        weights[size_t(k)] = divide(w, weight_sum);
        w = double(r) * w;
    }
}

// The weights depend on n and the multiplier's bits only: a thread keeps those it formed,
// up to a bounded number of values, for the next symbols.
struct KeptWeights {
    int16_t n;
    uint32_t m_bits;
    std::vector<double> weights;
    double ratio;
};

constexpr size_t kKeptWeightValues = size_t(1) << 18;

const KeptWeights& weightsFor(int16_t n, float m) {
    thread_local std::deque<KeptWeights> kept;
    thread_local size_t kept_values = 0;
    const uint32_t m_bits = std::bit_cast<uint32_t>(m);
    for (const KeptWeights& entry : kept)
        if (entry.n == n && entry.m_bits == m_bits) return entry;
    KeptWeights entry{n, m_bits, {}, 0};
    computeWeights(n, m, entry.weights, entry.ratio);
    if (kept_values + size_t(std::max<int>(n, 0)) > kKeptWeightValues) {
        kept.clear();
        kept_values = 0;
    }
    kept_values += size_t(std::max<int>(n, 0));
    kept.push_back(std::move(entry));
    return kept.back();
}

void formWeights(AverageTrack& track) {
    const KeptWeights& entry = weightsFor(track.n, track.m);
    track.weights = entry.weights;
    track.weight_ratio = entry.ratio;
}

// The ewma values at bars lo to hi (at most kEwmaLanes of them, each at least n and the
// newest within the series) into values, their rounded sums carried side by side: each sum
// adds the same terms in the same order as the kernel. The sums of lanes beyond hi add the
// zeros after the window and are not used.
constexpr int kEwmaLanes = 8;
static_assert(sizeof(AverageTrack::EwmaBlock::values) == kEwmaLanes * sizeof(float));

void ewmaSideBySide(const std::vector<double>& weights, const Series& series, int lo, int hi,
                    float* values) {
    const int n = int(weights.size());
    const int lanes = hi - lo + 1;
    thread_local std::vector<double> window;
    window.assign(size_t(n + kEwmaLanes - 1), 0.0);
    const float* x = series.items.data() + (lo - n + 1);
    for (int i = 0; i < n + lanes - 1; ++i)
        window[size_t(i)] = x[i];
    const double* w = weights.data();
    const double* v = window.data();
    // Four lanes to a vector. The double sum of two singles, rounded to single, is their
    // sum in single (a double holds more than twice a single's digits and two more), so the
    // rounded addition is the vector's addition of singles.
    typedef double Doubles2 __attribute__((vector_size(16)));
    typedef float Singles4 __attribute__((vector_size(16)));
    Singles4 low = {0, 0, 0, 0}, high = {0, 0, 0, 0};
    auto load = [](const double* at) {
        Doubles2 pair;
        std::memcpy(&pair, at, sizeof pair);
        return pair;
    };
    auto singles = [](Doubles2 a, Doubles2 b) {
        Singles4 four = {float(a[0]), float(a[1]), float(b[0]), float(b[1])};
        return four;
    };
    for (int k = 0; k < n; ++k, ++v) {
        const Doubles2 wk = {w[k], w[k]};
        low += singles(wk * load(v), wk * load(v + 2));
        high += singles(wk * load(v + 4), wk * load(v + 6));
    }
    float sum[kEwmaLanes];
    for (int j = 0; j < 4; ++j) {
        sum[j] = low[j];
        sum[j + 4] = high[j];
    }
    for (int j = 0; j < lanes; ++j)
        values[j] = sum[j];
}

float trackedEwma(AverageTrack& track, const Series& series, int16_t bar) {
    if (track.weights.empty()) formWeights(track);
    if (bar > series.upper()) return series[bar];  // the index error of the kernel
    for (const AverageTrack::EwmaBlock& block : track.ewma_blocks)
        if (bar >= block.from && bar < block.from + block.count)
            return block.values[bar - block.from];
    // The bars next to this one are formed with it: callers ask for neighbours, and a
    // look-back goes on to the bars before. Other columns may ask for the same bars again:
    // the last blocks formed are kept.
    const bool before = !track.ewma_blocks.empty() && bar < track.ewma_blocks.back().from;
    const int lo = std::max<int>(bar - (before ? kEwmaLanes - 1 : 3), track.n);
    const int hi = std::min<int>(lo + kEwmaLanes - 1, series.upper());
    constexpr size_t kKeptBlocks = 32;
    if (track.ewma_blocks.size() >= kKeptBlocks) track.ewma_blocks.erase(track.ewma_blocks.begin());
    AverageTrack::EwmaBlock& block = track.ewma_blocks.emplace_back();
    block.from = lo;
    block.count = hi - lo + 1;
    ewmaSideBySide(track.weights, series, lo, hi, block.values);
    return block.values[bar - lo];
}

void seedEmaK(AverageTrack& track, const Series& series) {
    int16_t n = track.n;
    // The seed at bar n, the multiplier-1 ewma of bars 1 to n.
    track.ema.assign(size_t(n) + 1, 0.0f);
    if (n > series.upper()) {
        track.ema[size_t(n)] = ewma(n, 1.0f, series, n);  // the kernel's index error
    } else {
        float seed = 0;
        ewmaSideBySide(weightsFor(n, 1.0f).weights, series, n, n, &seed);
        track.ema[size_t(n)] = seed;
    }
    track.ema_k_factor = float(2.0 / double(checked16(track.n + 1)) * double(track.m));
}

float trackedEmaK(AverageTrack& track, const Series& series, int16_t bar) {
    if (track.ema.empty()) seedEmaK(track, series);
    const double k = track.ema_k_factor;
    if (bar >= track.hole_from && bar < track.hole_to) {
        // The recursion again from the last value kept before the bars not kept.
        float v = track.ema[size_t(track.hole_from) - 1];
        for (int i = track.hole_from; i < track.hole_to; ++i) {
            v = float((double(series[i]) - double(v)) * k + double(v));
            track.ema[size_t(i)] = v;
        }
        track.hole_from = track.hole_to = 0;
    }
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

AverageTrack& trackFor(AverageTracks& tracks, int16_t kind, int16_t n, float m,
                       const Series& series) {
    raisePeriod(n);
    for (AverageTrack& track : tracks.kept)
        if (serves(track, kind, n, m, series)) return track;
    tracks.kept.emplace_back();
    startTrack(tracks.kept.back(), kind, n, m, series);
    return tracks.kept.back();
}

void keepTrack(AverageTracks& tracks, int16_t kind, int16_t n, float m, const Series& series,
               int16_t bar) {
    if (kernelForm() == KernelForm::plain || kind != 1) return;
    raisePeriod(n);
    if (n > bar || bar > series.upper()) return;
    AverageTrack& track = trackFor(tracks, kind, n, m, series);
    if (track.ema.empty()) seedEmaK(track, series);
}

namespace {

typedef double Doubles2 __attribute__((vector_size(16)));
typedef float Singles4 __attribute__((vector_size(16)));
typedef float Singles2 __attribute__((vector_size(8)));

// kWidth recursions, two to a vector, from bar `from` to `bar`: v = (x - v) x k + v in double,
// rounded to single at every bar, as trackedEmaK does; the values from bar keep_from on are
// kept. With one series for all (`shared`) its value is read once per bar.
template <int kWidth, bool shared>
void advanceGroup(AverageTrack* const* group, size_t from, size_t keep_from, size_t bar) {
    constexpr int kPairs = kWidth / 2;
    const float* x[kWidth];
    float* e[kWidth];
    Doubles2 k[kPairs];
    Doubles2 v[kPairs];  // each value a single
    for (int g = 0; g < kWidth; ++g) {
        x[g] = group[g]->series->items.data();
        e[g] = group[g]->ema.data();
    }
    for (int p = 0; p < kPairs; ++p) {
        v[p] = Doubles2{double(e[2 * p][from - 1]), double(e[2 * p + 1][from - 1])};
        k[p] = Doubles2{double(group[2 * p]->ema_k_factor), double(group[2 * p + 1]->ema_k_factor)};
    }
    auto steps = [&](auto keep, size_t first, size_t last) {
        for (size_t i = first; i <= last; ++i) {
            Doubles2 xx;
            if constexpr (shared) {
                const double xi = x[0][i];
                xx = Doubles2{xi, xi};
            }
            for (int p = 0; p < kPairs; ++p) {
                if constexpr (!shared) xx = Doubles2{double(x[2 * p][i]), double(x[2 * p + 1][i])};
                const Doubles2 d = (xx - v[p]) * k[p] + v[p];
                const Singles2 rounded = __builtin_convertvector(d, Singles2);
                v[p] = __builtin_convertvector(rounded, Doubles2);
                if constexpr (decltype(keep)::value) {
                    e[2 * p][i] = rounded[0];
                    e[2 * p + 1][i] = rounded[1];
                }
            }
        }
    };
    // The bars before keep_from are passed without being kept.
    if (keep_from > from) steps(std::false_type{}, from, keep_from - 1);
    steps(std::true_type{}, std::max(from, keep_from), bar);
}

}  // namespace

namespace {

// Runs the ema_k recursions of the pending tracks, each to its own last bar (`bar`, or the
// last of its series with `to_series_end`), up to sixteen side by side: they do not wait for
// one another. A group of fewer than four, eight or sixteen runs its last track more than
// once, which writes the same values again. Every value is the one its own recursion gives.
void advancePending(std::vector<AverageTrack*>& pending, bool to_series_end, int16_t bar) {
    auto endOf = [&](const AverageTrack* track) {
        return size_t(to_series_end ? track->series->upper() : int(bar));
    };
    // Tracks of about the same reach and end go together: a group first brings its tracks to
    // the newest bar any of them has reached, one at a time, and each goes on alone from the
    // group's first end to its own.
    std::stable_sort(pending.begin(), pending.end(),
                     [&](const AverageTrack* a, const AverageTrack* b) {
                         if (endOf(a) != endOf(b)) return endOf(a) < endOf(b);
                         return a->ema.size() < b->ema.size();
                     });
    constexpr size_t kMostWidth = 16;
    // The newest bars kept by a recursion run side by side: a look-back reaches 1000 bars.
    constexpr size_t kKeptBars = 2048;
    // A track that ends far beyond the first of its group would go on alone for long, and
    // one that has reached a bar far beyond the first's would make the others go alone up to
    // it: it starts a group of its own.
    constexpr size_t kApart = 256;
    for (size_t first = 0, count = 0; first < pending.size(); first += count) {
        count = 1;
        while (count < kMostWidth && first + count < pending.size() &&
               endOf(pending[first + count]) - endOf(pending[first]) <= kApart &&
               pending[first + count]->ema.size() <= pending[first]->ema.size() + kApart &&
               pending[first]->ema.size() <= pending[first + count]->ema.size() + kApart)
            ++count;
        const size_t width = count <= 4 ? 4 : (count <= 8 ? 8 : kMostWidth);
        AverageTrack* group[kMostWidth];
        size_t from = 0, to = size_t(-1);
        bool shared = true;
        for (size_t g = 0; g < width; ++g) {
            group[g] = pending[first + std::min(g, count - 1)];
            from = std::max(from, group[g]->ema.size());
            to = std::min(to, endOf(group[g]));
            shared = shared && group[g]->series == group[0]->series;
        }
        if (from <= to) {
            for (size_t g = 0; g < width; ++g)
                if (group[g]->ema.size() < from)
                    trackedEmaK(*group[g], *group[g]->series, int16_t(from - 1));
            // Only the newest bars are kept, those a look-back can reach, when no track of
            // the group has bars not kept yet.
            size_t keep_from = to + 1 > kKeptBars ? std::max(from, to + 1 - kKeptBars) : from;
            for (size_t g = 0; g < width; ++g)
                if (group[g]->hole_from != group[g]->hole_to) keep_from = from;
            for (size_t g = 0; g < width; ++g) {
                group[g]->ema.resize(to + 1);
                if (keep_from > from) {
                    group[g]->hole_from = int(from);
                    group[g]->hole_to = int(keep_from);
                }
            }
            if (width == 4)
                shared ? advanceGroup<4, true>(group, from, keep_from, to)
                       : advanceGroup<4, false>(group, from, keep_from, to);
            else if (width == 8)
                shared ? advanceGroup<8, true>(group, from, keep_from, to)
                       : advanceGroup<8, false>(group, from, keep_from, to);
            else
                shared ? advanceGroup<16, true>(group, from, keep_from, to)
                       : advanceGroup<16, false>(group, from, keep_from, to);
        }
        for (size_t g = 0; g < width; ++g)
            if (group[g]->ema.size() <= endOf(group[g]))
                trackedEmaK(*group[g], *group[g]->series, int16_t(endOf(group[g])));
    }
}

}  // namespace

void advanceTogether(AverageTracks& tracks, int16_t bar) {
    std::vector<AverageTrack*> pending;
    for (AverageTrack& track : tracks.kept)
        if (track.kind == 1 && !track.ema.empty() && int(track.ema.size()) <= bar &&
            bar <= track.series->upper())
            pending.push_back(&track);
    advancePending(pending, false, bar);
}

void advanceToSeriesEnds(AverageTracks& tracks) {
    std::vector<AverageTrack*> pending;
    for (AverageTrack& track : tracks.kept)
        if (track.kind == 1 && !track.ema.empty() && int(track.ema.size()) <= track.series->upper())
            pending.push_back(&track);
    advancePending(pending, true, 0);
}

const std::vector<double>& ewmaWeights(AverageTrack& track) {
    if (track.weights.empty()) formWeights(track);
    return track.weights;
}

float pooledAverage(AverageTracks& tracks, int16_t kind, int16_t& n, float m, const Series& series,
                    int16_t bar) {
    if (kernelForm() == KernelForm::plain || (kind != 0 && kind != 1))
        return moving_average(kind, n, m, series, bar);
    raisePeriod(n);
    if (n > bar) return 0;
    return trackedAverage(trackFor(tracks, kind, n, m, series), kind, n, m, series, bar);
}

AverageEstimate AverageEstimate::ofEwma(AverageTrack& track, int16_t n, const Series& series) {
    AverageEstimate estimate(n, series);
    estimate.weights_ = ewmaWeights(track);
    estimate.ratio_ = track.weight_ratio;
    estimate.usable_ =
        int(estimate.weights_.size()) == n && std::isfinite(estimate.ratio_) && estimate.ratio_ > 0;
    for (double w : estimate.weights_)
        estimate.usable_ = estimate.usable_ && std::isfinite(w) && w > 0;
    // Each bar carried multiplies what the double sum strayed by the ratio: it is formed
    // afresh before that has grown a thousandfold.
    if (estimate.usable_ && estimate.ratio_ > 1)
        estimate.fresh_every_ = std::clamp(int(10 / std::log2(estimate.ratio_)), 1, 1024);
    return estimate;
}

AverageEstimate AverageEstimate::ofSwma(int16_t n, const Series& series) {
    AverageEstimate estimate(n, series);
    if (n < 2) return estimate;
    // The weights as swma forms them.
    int16_t c = toInt16(std::floor(double(n) / 4.0 + 0.5));
    if (c == 0) c = 1;
    estimate.recent_ = c;
    estimate.recent_weight_ = double(float(double(0.4f) / double(c)));
    estimate.older_weight_ = double(float(double(0.6f) / double(checked16(n - c))));
    estimate.usable_ = estimate.recent_weight_ > 0 && estimate.older_weight_ > 0;
    return estimate;
}

void AverageEstimate::moveTo(int at, double& value, double& distance) {
    if (at < n_ || at < 1) {
        value = distance = 0;
        return;
    }
    const Series& series = *series_;
    if (at_ != at + 1 || ++since_fresh_ >= fresh_every_) {
        formAt(at);
    } else if (weights_.empty()) {
        // The newest bar leaves, the newest of the older bars becomes a recent one, and an
        // older bar enters.
        const double leaving = series[at + 1], moving = series[at + 1 - recent_],
                     entering = series[at + 1 - n_];
        recent_sum_ += moving - leaving;
        older_sum_ += entering - moving;
        recent_size_ += std::fabs(moving) - std::fabs(leaving);
        older_size_ += std::fabs(entering) - std::fabs(moving);
        value_ = recent_weight_ * recent_sum_ + older_weight_ * older_sum_;
        magnitude_ = recent_weight_ * recent_size_ + older_weight_ * older_size_;
        at_ = at;
    } else {
        // The bars still in the window move one weight up.
        const double leaving = series[at + 1], entering = series[at + 1 - n_];
        value_ = (value_ - weights_.back() * leaving) * ratio_ + weights_.front() * entering;
        magnitude_ = (magnitude_ - weights_.back() * std::fabs(leaving)) * ratio_ +
                     weights_.front() * std::fabs(entering);
        at_ = at;
    }
    value = value_;
    const double n = double(n_) + 4;
    // What the carried sum strayed by was at most a part of the largest magnitude since it was
    // formed afresh.
    peak_magnitude_ = std::max(peak_magnitude_, std::fabs(magnitude_));
    distance = n * 0x1p-23 * std::fabs(magnitude_) * 1.01 +
               double(fresh_every_ + 8) * (n + 4096) * 0x1p-40 * peak_magnitude_ * 1.01 +
               n * 0x1p-140;
}

void AverageEstimate::formAt(int at) {
    const Series& series = *series_;
    value_ = magnitude_ = 0;
    const int first = at - n_ + 1;
    if (weights_.empty()) {
        recent_sum_ = older_sum_ = recent_size_ = older_size_ = 0;
        for (int i = first; i <= at - recent_; ++i) {
            older_sum_ += series[i];
            older_size_ += std::fabs(series[i]);
        }
        for (int i = at - recent_ + 1; i <= at; ++i) {
            recent_sum_ += series[i];
            recent_size_ += std::fabs(series[i]);
        }
        value_ = recent_weight_ * recent_sum_ + older_weight_ * older_sum_;
        magnitude_ = recent_weight_ * recent_size_ + older_weight_ * older_size_;
    } else if (first < 0 || at > series.upper()) {
        for (int k = 0; k < n_; ++k) {  // ends with the index error
            const double x = series[first + k];
            value_ += weights_[size_t(k)] * x;
            magnitude_ += weights_[size_t(k)] * std::fabs(x);
        }
    } else {
        // Two sums of alternate terms, which do not wait for one another: a double sum of n
        // terms strays from the exact one by the same bound in any order.
        const float* x = series.items.data() + first;
        const double* w = weights_.data();
        double value[2] = {0, 0}, magnitude[2] = {0, 0};
        int k = 0;
        for (; k + 1 < n_; k += 2) {
            for (int j = 0; j < 2; ++j) {
                value[j] += w[k + j] * double(x[k + j]);
                magnitude[j] += w[k + j] * std::fabs(double(x[k + j]));
            }
        }
        if (k < n_) {
            value[0] += w[k] * double(x[k]);
            magnitude[0] += w[k] * std::fabs(double(x[k]));
        }
        value_ = value[0] + value[1];
        magnitude_ = magnitude[0] + magnitude[1];
    }
    at_ = at;
    since_fresh_ = 0;
    peak_magnitude_ = 0;
}

int signAgainstEstimate(AverageEstimate& estimate, double value, int at) {
    double average = 0, distance = 0;
    estimate.moveTo(at, average, distance);
    if (value - average > distance) return 1;
    if (value - average < -distance) return -1;
    return 0;
}
