#include "rankora/run/report_ahead.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>

#include "rankora/report/report_writer.h"
#include "rankora/run/ahead_pool.h"

namespace {

// The groups of the positions first to last, formed apart.
struct Stretch {
    int16_t first = 0, last = 0;
    ReportLayout layout;  // at the start, then at the end of the stretch
    ReportOut out;        // no file: the text is kept
    std::exception_ptr failure;
};

// Positions per stretch: enough of them for several stretches per thread, and few enough
// that the stretches formed ahead hold a small part of the report.
int stretchLength(int groups, int jobs) {
    return std::clamp(groups / (jobs * 4), 1, 64);
}

}  // namespace

void writeReportAhead(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
                      const RunTables& tables, int jobs) {
    ReportLayout layout = writeReportHead(out, run, settings, tables);
    const int16_t groups = reportGroupCount(run);
    if (jobs <= 1 || groups < 2) {
        writeSymbolGroups(out, layout, run, settings, tables, 1, groups);
        writeReportTail(out, layout, run, settings, tables);
        return;
    }
    using Pool = AheadPool<Stretch>;
    std::deque<std::unique_ptr<Pool::Entry>> entries;  // destroyed after the pool's threads end
    Pool pool(jobs, [&](Stretch& stretch) {
        try {
            writeSymbolGroups(stretch.out, stretch.layout, run, settings, tables, stretch.first,
                              stretch.last);
        } catch (...) {
            stretch.failure = std::current_exception();
        }
    });
    const int length = stretchLength(groups, jobs);
    // Every group ends its last line: a stretch after the first starts at the line's start.
    int column = out.column;
    int next = 1;
    for (;;) {
        while (entries.size() < size_t(jobs) * 3 && next <= groups) {
            entries.push_back(std::make_unique<Pool::Entry>());
            Stretch& stretch = entries.back()->task;
            stretch.first = int16_t(next);
            stretch.last = int16_t(std::min(next + length - 1, int(groups)));
            stretch.layout = layout;
            stretch.out.column = column;
            column = 0;
            countSymbolGroups(layout, run, tables, stretch.first, stretch.last);
            next = stretch.last + 1;
            pool.submit(*entries.back());
        }
        if (entries.empty()) break;
        Pool::Entry& entry = *entries.front();
        pool.wait(entry);
        if (entry.task.failure) std::rethrow_exception(entry.task.failure);
        writeReportPart(out, entry.task.out);
        // The layout as the groups left it, for the tail.
        if (entry.task.last == groups) layout = entry.task.layout;
        entries.pop_front();
    }
    writeReportTail(out, layout, run, settings, tables);
}
