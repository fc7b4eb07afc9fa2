#include "import/history_update.h"

#include <cmath>

#include "common/number_text.h"

namespace {

// The same day with the same prices and volume as the price file writes them.
bool sameValues(const ImportRow& a, const ImportRow& b) {
    if (a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close &&
        a.volume == b.volume)
        return true;
    // Values that differ below the seven digits of the file's texts are the same day.
    auto text = [](const ImportRow& r) {
        return trimmedNumberText(r.open) + "," + trimmedNumberText(r.high) + "," +
               trimmedNumberText(r.low) + "," + trimmedNumberText(r.close) + "," +
               trimmedNumberText(r.volume);
    };
    return text(a) == text(b);
}

// The one factor by which every changed close moved, allowing for the rounding of prices to
// cents by the source; none when the closes moved by different factors.
std::optional<double> commonFactor(
    const std::vector<std::pair<const ImportRow*, const ImportRow*>>& changed) {
    double old_sum = 0, new_sum = 0;
    for (const auto& [old_row, new_row] : changed) {
        old_sum += double(old_row->close);
        new_sum += double(new_row->close);
    }
    if (changed.empty() || old_sum <= 0 || new_sum <= 0) return std::nullopt;
    const double factor = new_sum / old_sum;
    for (const auto& [old_row, new_row] : changed) {
        double expected = double(old_row->close) * factor;
        double allowed = 0.0051 + 0.001 * std::fabs(expected);
        if (std::fabs(double(new_row->close) - expected) > allowed) return std::nullopt;
    }
    if (std::fabs(factor - 1) < 0.0001) return std::nullopt;
    return factor;
}

}  // namespace

std::string splitName(double factor) {
    if (!(factor > 0)) return {};
    for (int q = 1; q <= 10; ++q) {
        for (int p = 1; p <= 10; ++p) {
            if (p == q) continue;
            double ratio = double(q) / double(p);  // p new shares for q old ones
            if (std::fabs(factor - ratio) <= 0.005 * ratio) {
                bool reduced = true;
                for (int d = 2; d <= 10; ++d)
                    if (p % d == 0 && q % d == 0) reduced = false;
                if (!reduced) continue;
                std::string text = "a " + std::to_string(p) + ":" + std::to_string(q);
                return text + (p > q ? " split" : " reverse split");
            }
        }
    }
    return {};
}

HistoryUpdate updateHistory(const std::vector<ImportRow>& old_rows,
                            const std::vector<ImportRow>& new_rows) {
    HistoryUpdate update;
    if (old_rows.empty() || new_rows.empty()) {
        update.rows = new_rows.empty() ? old_rows : new_rows;
        return update;
    }
    // The days both hold, and the days of one that the other lacks within the span of both.
    const int from = std::max(old_rows.front().key, new_rows.front().key);
    const int to = std::min(old_rows.back().key, new_rows.back().key);
    std::vector<std::pair<const ImportRow*, const ImportRow*>> changed;
    bool one_sided = false;
    const ImportRow* first_changed = nullptr;
    const ImportRow* last_changed = nullptr;
    size_t i = 0, j = 0;
    while (i < old_rows.size() && j < new_rows.size()) {
        const ImportRow& a = old_rows[i];
        const ImportRow& b = new_rows[j];
        const ImportRow* differs = nullptr;
        if (a.key == b.key) {
            if (!sameValues(a, b)) {
                changed.emplace_back(&a, &b);
                differs = &b;
            }
            ++i;
            ++j;
        } else if (a.key < b.key) {
            if (a.key >= from && a.key <= to) {
                one_sided = true;
                differs = &a;
            }
            ++i;
        } else {
            if (b.key >= from && b.key <= to) {
                one_sided = true;
                differs = &b;
            }
            ++j;
        }
        if (differs != nullptr) {
            if (first_changed == nullptr) first_changed = differs;
            last_changed = differs;
        }
    }

    if (first_changed != nullptr) {
        update.kind = HistoryUpdate::Kind::replaced;
        update.rows = new_rows;
        update.first_changed = first_changed->day;
        update.last_changed = last_changed->day;
        for (const ImportRow& row : new_rows) {
            if (row.key > last_changed->key) {
                update.after_changed = row.day;
                break;
            }
        }
        if (!one_sided) update.factor = commonFactor(changed);
        return update;
    }
    // Nothing changed: the file's days before the download and after its end stay.
    for (const ImportRow& row : old_rows) {
        if (row.key < new_rows.front().key) update.rows.push_back(row);
    }
    update.rows.insert(update.rows.end(), new_rows.begin(), new_rows.end());
    for (const ImportRow& row : old_rows) {
        if (row.key > new_rows.back().key) {
            update.rows.push_back(row);
            ++update.kept;
        }
    }
    for (const ImportRow& row : new_rows) {
        if (row.key > old_rows.back().key) ++update.appended;
        if (row.key < old_rows.front().key) ++update.earlier;
    }
    update.kind = update.appended + update.earlier > 0 ? HistoryUpdate::Kind::appended
                                                       : HistoryUpdate::Kind::unchanged;
    return update;
}
