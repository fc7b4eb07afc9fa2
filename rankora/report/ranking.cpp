#include "rankora/report/ranking.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "rankora/indicators/kernel_form.h"

float sortKey(const RunTables& tables, int16_t slot, int16_t sort_type, int16_t sort_column) {
    const SymbolResults& symbol = tables.symbols[slot];
    switch (sort_type) {
        case 12:
            return symbol.ts_total;
        case 13:
            return float(symbol.ts_bars);
        case 14:
            return symbol.rsi_signal;
        default:
            break;
    }
    const CellResults& cell = tables.cells.at(slot, sort_column);
    switch (sort_type) {
        case 1:
            return cell.roc_w;
        case 2:
            return cell.ma_w;
        case 3:
            return float(cell.ma_w_cross_signed);
        case 4:
            return cell.macd_col;
        case 5:
            return float(cell.macd_cross_signed);
        case 6:
            return cell.rgr;
        case 7:
            return cell.eff;
        case 8:
            return cell.dmi;
        case 9:
            return cell.rsi_col;
        case 10:
            return cell.roc;
        case 11:
            return cell.stoc;
        case 15:
            return cell.mfi;
        default:
            return 0;
    }
}

namespace {

struct Ranked {
    float key;
    int16_t slot;
};

// The exchange sort itself: every position against every position, a pair exchanged when
// the first key is the larger.
void exchangeSort(std::vector<Ranked>& a) {
    const size_t n = a.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (a[i].key > a[j].key) std::swap(a[i], a[j]);
}

// Counts of keys by rank (0 the largest key) with sums over the ranks before one.
struct RankCounts {
    std::vector<int> tree;
    explicit RankCounts(size_t ranks) : tree(ranks + 1, 0) {}
    void add(size_t rank) {
        for (size_t k = rank + 1; k < tree.size(); k += k & (~k + 1))
            ++tree[k];
    }
    int before(size_t rank) const {
        int sum = 0;
        for (size_t k = rank; k > 0; k -= k & (~k + 1))
            sum += tree[k];
        return sum;
    }
};

// The order the exchange sort leaves, formed without comparing every pair (the keys hold no NaN).
// Its first pass carries the smallest key to the front, setting down each key it passes on at the
// place of the next smaller one. From then on pass i finds positions 1 to i - 1 in falling
// order and inserts the key of position i after the keys equal to it; every run of equal keys
// behind it moves up one place, its first member going to the run's end, and the smallest key
// of all ends at position i. So a run turns once for every larger key inserted while it is
// there: the turns are counted, and made when the run next grows and at the end.
void exchangeOrder(std::vector<Ranked>& a) {
    const size_t n = a.size();
    if (n < 2) return;
    for (size_t j = 1; j < n; ++j)
        if (a[0].key > a[j].key) std::swap(a[0], a[j]);
    std::vector<float> values;
    values.reserve(n);
    for (const Ranked& r : a)
        values.push_back(r.key);
    std::sort(values.begin(), values.end(), std::greater<float>());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::vector<std::vector<Ranked>> runs(values.size());
    std::vector<int> larger_then(values.size(), 0);  // larger keys inserted at the last growth
    RankCounts counts(values.size());
    auto turn = [&](size_t rank) {
        std::vector<Ranked>& run = runs[rank];
        if (run.empty()) return;
        size_t turns = size_t(counts.before(rank) - larger_then[rank]) % run.size();
        std::rotate(run.begin(), run.begin() + std::ptrdiff_t(turns), run.end());
    };
    for (const Ranked& r : a) {
        size_t rank =
            size_t(std::lower_bound(values.begin(), values.end(), r.key, std::greater<float>()) -
                   values.begin());
        turn(rank);
        runs[rank].push_back(r);
        larger_then[rank] = counts.before(rank);
        counts.add(rank);
    }
    size_t at = 0;
    for (size_t rank = 0; rank < runs.size(); ++rank) {
        turn(rank);
        for (const Ranked& r : runs[rank])
            a[at++] = r;
    }
}

}  // namespace

void rankSymbols(RunTables& tables, int16_t n, int16_t sort_type, int16_t sort_column) {
    std::vector<Ranked> ranked;
    bool ordered = true;  // no NaN among the keys
    for (int i = 1; i <= n; ++i) {
        float key = sortKey(tables, int16_t(i), sort_type, sort_column);
        ordered = ordered && !std::isnan(key);
        ranked.push_back({key, int16_t(i)});
    }
    if (kernelForm() == KernelForm::fast && ordered)
        exchangeOrder(ranked);
    else
        exchangeSort(ranked);
    for (int i = 1; i <= n; ++i) {
        SymbolResults& position = tables.symbols[i];
        position.sort_key = ranked[size_t(i - 1)].key;
        position.sort_index = ranked[size_t(i - 1)].slot;
    }
}
