// A nightly import into a data directory that holds the symbol already: the days that did
// not change stay, the new ones are appended; when the source rewrote past days (a split or a
// dividend it applied), the new history replaces the old one. Two rows are the same day when
// their prices and volume are equal or write the same texts into the price file. The factor
// of a change is the sum of the new closes over the sum of the old ones; it stands when every
// changed close lies within half a cent plus 0.1% of the old close times the factor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/download_reader.h"

struct HistoryUpdate {
    enum class Kind { new_file, unchanged, appended, replaced };
    Kind kind = Kind::new_file;
    std::vector<ImportRow> rows;  // the history to write, oldest first
    int appended = 0;             // days after the last day of the file
    int earlier = 0;              // days before its first day
    int kept = 0;                 // days of the file after the end of the download, kept
    // When replaced: the first and last day that changed, the day after the last changed one
    // (none when the change runs to the end of the file), and the one factor all changed
    // closes moved by, when there is one.
    CalendarDate first_changed, last_changed;
    std::optional<CalendarDate> after_changed;
    std::optional<double> factor;
};

// `old_rows`: the price file as it stands (empty when there is none); `new_rows`: the
// download. Both oldest first, one row per day.
HistoryUpdate updateHistory(const std::vector<ImportRow>& old_rows,
                            const std::vector<ImportRow>& new_rows);

// "a 2:1 split", "a 1:4 reverse split" for a factor near the inverse of a ratio of small whole
// numbers; empty otherwise.
std::string splitName(double factor);
