// Timing of the load of price files alone, against reading the same files and converting
// their numbers with std::from_chars. Not a test: it prints the best of a few passes of each
// over the files S0.CSV, S1.CSV, ... of a directory, and their ratio.
//
//   bench_load DATA_DIR SYMBOLS [REPEAT]
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/memory.h"
#include "rankora/input/price_file.h"
#include "rankora/run/open_guard.h"
#include "rankora/run/symbol_work.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string symbolName(int s) {
    std::string name(1, 'S');
    name += std::to_string(s);
    return name;
}

// Every file read whole and its five numbers per line converted.
double convertOnce(const std::string& dir, int symbols, double& sum) {
    auto start = std::chrono::steady_clock::now();
    std::string text;
    for (int s = 0; s < symbols; ++s) {
        if (platform::readTextFile(dir + "/" + symbolName(s) + ".CSV", text) != 0) std::exit(1);
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            auto* line_end = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (line_end == nullptr) line_end = end;
            auto* field = static_cast<const char*>(std::memchr(p, ',', size_t(line_end - p)));
            for (int k = 0; k < 5 && field != nullptr && field < line_end; ++k) {
                double value = 0;
                const char* after = std::from_chars(field + 1, line_end, value).ptr;
                sum += value;
                field = static_cast<const char*>(std::memchr(after, ',', size_t(line_end - after)));
            }
            p = line_end + 1;
        }
    }
    return secondsSince(start);
}

// Every file loaded as a run loads it, one after the other on one thread.
double loadOnce(const std::string& dir, int symbols, double& sum) {
    auto start = std::chrono::steady_clock::now();
    KeptConsole console;
    ConsoleOut out{&console};
    SymbolWork work;
    IndicatorSettings settings;
    settings.ts_close_smoothing = 5;
    for (int s = 0; s < symbols; ++s) {
        if (readPriceText(dir, symbolName(s), work.text, work.lines) != 0) std::exit(1);
        sizePriceHistory(work.history, int16_t(work.lines.size() + 1));
        if (readPriceFile(out, symbolName(s), work.lines, 1e6f, settings, work.history))
            std::exit(1);
        sum += work.history.ts_close[work.history.last_bar];
        console.clear();
    }
    return secondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_load DATA_DIR SYMBOLS [REPEAT]\n");
        return 2;
    }
    platform::keepFreedMemory();  // as the program does
    std::string dir = argv[1];
    int symbols = std::atoi(argv[2]);
    int repeat = argc > 3 ? std::atoi(argv[3]) : 5;
    double convert = 1e30, load = 1e30, sum = 0;
    for (int r = 0; r < repeat; ++r) {
        convert = std::min(convert, convertOnce(dir, symbols, sum));
        load = std::min(load, loadOnce(dir, symbols, sum));
    }
    std::printf("from_chars %.3f s  load %.3f s  ratio %.2f  (%g)\n", convert, load, load / convert,
                sum);
    return 0;
}
