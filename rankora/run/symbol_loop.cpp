#include "rankora/run/symbol_loop.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "common/calendar.h"
#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/console/console_helpers.h"
#include "rankora/indicators/kernel_form.h"
#include "rankora/input/price_file.h"
#include "rankora/run/ahead_pool.h"
#include "rankora/run/item_reader.h"
#include "rankora/run/open_guard.h"
#include "rankora/run/settings_file.h"
#include "rankora/run/symbol_work.h"

namespace {

void requireDataDirectory(const RunState& state) {
    if (!platform::isDirectory(state.data_dir))
        fatalError(platform::kPathNotFound, "DATA DIRECTORY " + state.data_dir);
}

// Entries computed ahead: a few per thread, so that no thread waits for the taker while the
// files differ in length, and no more, so that few histories are held at once.
size_t aheadWindow(int jobs) {
    return size_t(jobs) * 3;
}

// The entries of a pool in list order, and the ones taken already, kept with their tables for
// the entries to come: a symbol's tables are sized in place of the ones before, not made anew.
template <class Pool>
struct AheadEntries {
    std::deque<std::unique_ptr<typename Pool::Entry>> waiting;
    std::vector<std::unique_ptr<typename Pool::Entry>> taken;

    typename Pool::Entry& add() {
        if (taken.empty()) {
            waiting.push_back(std::make_unique<typename Pool::Entry>());
        } else {
            waiting.push_back(std::move(taken.back()));
            taken.pop_back();
        }
        return *waiting.back();
    }
    void takeFront() {
        taken.push_back(std::move(waiting.front()));
        waiting.pop_front();
    }
};

// The text of a file and its lines, read on a thread of the pool: they serve the thread's next
// file, and are not held by the entry that waits to be taken.
struct ReadBuffers {
    std::string text;
    std::vector<std::string_view> lines;
};

template <class Work>
void swapReadBuffers(Work& work, ReadBuffers& buffers) {
    std::swap(work.text, buffers.text);
    std::swap(work.lines, buffers.lines);
}

// The symbol list read ahead, record by record, in the order of the loop over it: a failure to
// read a record is kept until the records before it have been taken.
struct ListAhead {
    ItemReader list;
    bool ended = false;
    std::exception_ptr failure;

    bool next(SymbolRecord& record) {
        if (ended) return false;
        try {
            if (!readSymbolRecord(list, record)) {
                ended = true;
                return false;
            }
        } catch (...) {
            failure = std::current_exception();
            ended = true;
            return false;
        }
        if (atEnd(list)) ended = true;
        return true;
    }
};

// The pre-scan of one price file.
struct ScanWork {
    std::string symb;
    int open_error = 0;
    std::exception_ptr failure;
    bool dated = false;  // a line holds anything
    PriceFault fault;    // the file is not ranked: it gives no newest date
    float number = 0;
    std::string date_text;
    DatePartsTrace dates;
    std::string text;
    std::vector<std::string_view> lines;
};

// The bytes at the end of a price file that the pre-scan reads first: some lines.
constexpr size_t kScanBytes = 4096;

// The index of the last line that holds anything; the number of lines when none does.
size_t lastFilledLine(const std::vector<std::string_view>& lines) {
    for (size_t k = lines.size(); k-- > 0;)
        if (!isBlank(lines[k])) return k;
    return lines.size();
}

// The newest date told by the last lines of a file alone (`lines`, the lines of its end):
// when a line before the last one that holds anything is among them, and the look at the
// two finds nothing to ask about the rest of the file. Otherwise (and when a line cannot be
// read) false, with the date parts as they were: the whole file is to be read.
bool newestFromEnd(ScanWork& work) {
    const size_t last = lastFilledLine(work.lines);
    if (last == 0 || last >= work.lines.size()) return false;
    const DatePartsMark mark = markDateParts();
    try {
        if (!lastLinesSuspect(work.symb, work.lines, last)) {
            std::vector<std::string> fields = splitCsvLine(std::string(work.lines[last]));
            work.number = dateNumber(fields[1]);
            work.date_text = fields[1];
            work.dated = true;
            return true;
        }
    } catch (...) {
        // The whole file is read again, and the failure then named with its line.
    }
    returnToDateParts(mark);
    return false;
}

void scanFile(ScanWork& work, const std::string& data_dir, bool traced) {
    work.open_error = 0;
    work.failure = nullptr;
    work.dated = false;
    work.fault = PriceFault{};
    if (traced) beginDatePartsTrace(work.dates);
    try {
        // The file's end first: mostly its last lines tell the newest day alone (the plain
        // form reads every file whole).
        bool whole = true;
        const size_t most = kernelForm() == KernelForm::fast ? kScanBytes : SIZE_MAX;
        work.open_error = readPriceTextEnd(data_dir, work.symb, most, work.text, work.lines, whole);
        if (work.open_error == 0 && !whole && !newestFromEnd(work))
            work.open_error = readPriceText(data_dir, work.symb, work.text, work.lines);
        // The newest day is the last line that holds anything.
        const size_t last = lastFilledLine(work.lines);
        if (!work.dated && work.open_error == 0 && last < work.lines.size()) {
            work.fault = lastLinesFault(work.symb, work.lines, last);
            if (!work.fault) {
                std::vector<std::string> fields;
                try {
                    fields = splitCsvLine(std::string(work.lines[last]));
                    work.number = dateNumber(fields[1]);
                } catch (const FatalError& error) {
                    failAtLine(error, work.symb, last + 1);
                }
                work.date_text = fields[1];
                work.dated = true;
            }
        }
    } catch (...) {
        work.failure = std::current_exception();
    }
    if (traced) endDatePartsTrace(work.dates);
}

void takeScan(ConsoleOut& out, ProgramMemory& memory, ScanWork& work, float& newest) {
    if (work.open_error != 0)
        reportOpenFailure(out, GuardPlace::pre_scan, work.symb, work.open_error);
    if (work.failure) std::rethrow_exception(work.failure);
    if (work.fault) reportSkippedFile(out, GuardPlace::pre_scan, work.symb, faultText(work.fault));
    if (work.dated && work.number > newest) {
        newest = work.number;
        memory.csv_end_date_text = work.date_text;
    }
    writeText(out, ".");
}

}  // namespace

int jobsOf(int asked) {
    if (asked > 0) return asked;
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(cores);
}

void preScan(ConsoleOut& out, ProgramMemory& memory, const RunState& state, int jobs) {
    ListAhead ahead;
    openItemReaderOrStop(ahead.list, state.symbol_list_file);
    requireDataDirectory(state);
    float newest = 0;
    writeText(out, "READING ");
    SymbolRecord record;
    if (jobs <= 1) {
        ScanWork work;
        while (ahead.next(record)) {
            work.symb = upperCaseRecord(record).symb;
            scanFile(work, state.data_dir, false);
            takeScan(out, memory, work, newest);
        }
    } else {
        using Pool = AheadPool<ScanWork>;
        AheadEntries<Pool> entries;
        const std::string data_dir = state.data_dir;
        Pool pool(jobs, [&data_dir](ScanWork& work) {
            thread_local ReadBuffers buffers;
            swapReadBuffers(work, buffers);
            scanFile(work, data_dir, true);
            swapReadBuffers(work, buffers);
        });
        for (;;) {
            while (entries.waiting.size() < aheadWindow(jobs) && ahead.next(record)) {
                Pool::Entry& entry = entries.add();
                entry.task.symb = upperCaseRecord(record).symb;
                pool.submit(entry);
            }
            if (entries.waiting.empty()) break;
            Pool::Entry& entry = *entries.waiting.front();
            pool.wait(entry);
            // A date that took parts of the date before is read again on the program's parts.
            if (entry.task.dates.read_unset)
                scanFile(entry.task, state.data_dir, false);
            else
                applyDatePartsTrace(entry.task.dates);
            takeScan(out, memory, entry.task, newest);
            entries.takeFront();
        }
    }
    if (ahead.failure) std::rethrow_exception(ahead.failure);
    lineEnd(out);
    lineEnd(out);
}

namespace {

// A symbol computed ahead, with the settings it was computed with.
struct AheadSymbol {
    SymbolWork work;
    std::shared_ptr<const IndicatorSettings> in_force;
    unsigned long generation = 0;
};

void symbolsAhead(ConsoleOut& out, Run& run, ListAhead& ahead, int jobs) {
    RunState& state = run.state;
    using Pool = AheadPool<AheadSymbol>;
    AheadEntries<Pool> entries;  // destroyed after the pool's threads end
    RunState files;              // what the threads read of the run state
    files.data_dir = state.data_dir;
    files.end_date = state.end_date;
    files.settings_file = state.settings_file;
    files.sort_column = state.sort_column;
    files.keep_charts = state.keep_charts;
    Pool pool(jobs, [&files](AheadSymbol& symbol) {
        thread_local ReadBuffers buffers;
        swapReadBuffers(symbol.work, buffers);
        computeSymbolKept(symbol.work, files, *symbol.in_force, 0, true);
        swapReadBuffers(symbol.work, buffers);
    });
    // The settings in force, and how often they have changed.
    auto in_force = std::make_shared<const IndicatorSettings>(run.settings);
    unsigned long generation = 0;
    double next_poll = 0;
    SymbolRecord record;
    for (;;) {
        while (entries.waiting.size() < aheadWindow(jobs) && ahead.next(record)) {
            Pool::Entry& added = entries.add();
            AheadSymbol& symbol = added.task;
            symbol.work.record = upperCaseRecord(record);
            symbol.in_force = in_force;
            symbol.generation = generation;
            pool.submit(added);
        }
        if (entries.waiting.empty()) break;
        Pool::Entry& entry = *entries.waiting.front();
        pool.wait(entry);
        // The keys typed while the files load: Q ends the program.
        takeTypedKeys(out, next_poll);
        SymbolWork& work = entry.task.work;
        if (entry.task.generation == generation && work.start_column == out.column &&
            !work.dates.read_unset) {
            applyDatePartsTrace(work.dates);
        } else {
            computeSymbol(out, work, state, run.settings, false);
        }
        storeSymbol(out, run, work);
        bool changed = work.open_error == 0 && work.settings_changed;
        entries.takeFront();
        if (changed) {
            // The symbols computed ahead with the settings before are computed again.
            ++generation;
            in_force = std::make_shared<const IndicatorSettings>(run.settings);
            for (auto& later : entries.waiting) {
                pool.wait(*later);
                later->task.in_force = in_force;
                later->task.generation = generation;
                pool.submit(*later);
            }
        }
    }
}

}  // namespace

void symbolLoop(ConsoleOut& out, Run& run, int jobs) {
    RunState& state = run.state;
    ListAhead ahead;
    openItemReaderOrStop(ahead.list, state.symbol_list_file);
    requireDataDirectory(state);
    startPacedRun(out);
    state.sym = 1;
    // The pace shows the lines one by one: the symbols are then computed one by one, too.
    if (jobs <= 1 || paceWaits(out)) {
        SymbolWork work;
        SymbolRecord record;
        while (ahead.next(record)) {
            work.record = upperCaseRecord(record);
            computeSymbol(out, work, state, run.settings, false);
            storeSymbol(out, run, work);
            // The run keeps the history stored; the one it held before takes the next file
            // in the room it has.
        }
    } else {
        symbolsAhead(out, run, ahead, jobs);
    }
    if (ahead.failure) std::rethrow_exception(ahead.failure);
}
