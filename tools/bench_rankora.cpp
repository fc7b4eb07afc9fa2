// Timing of whole rankora runs on generated universes, side by side with reading the same
// price files once and converting their numbers with strtod and with std::from_chars (the
// floor of any reader). Not a test: it prints, for every universe, the best of a few runs of
// each, their ratios, the runs with more jobs against one job, the run without --jobs (every
// core) against the from_chars parse, and the peak memory; then the settings whose windows are
// long against their usual values.
//
//   bench_rankora [--rankora PATH] [--dir DIR] [--repeat N] [--jobs N,M...]
//                 [--only SYMBOLSxBARSxCOLUMNS | --only windowK]...
//
// The universes are written into DIR (default bench_universes in the current directory) once
// and reused while their files are there.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef RANKORA_PATH
#define RANKORA_PATH "rankora"
#endif
#ifndef IMPORT_PATH
#define IMPORT_PATH "rankora-import"
#endif

namespace fs = std::filesystem;

namespace {

struct Universe {
    int symbols;
    int bars;
    int columns;
};

std::string universeName(const Universe& u) {
    return std::to_string(u.symbols) + "x" + std::to_string(u.bars);
}

// A repeatable generator of numbers from 0 to 1.
struct Random {
    uint64_t state;
    double next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    }
};

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int monthLength(int month, int year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
}

// One price file of `bars` weekdays ending in the autumn of 2026: a random walk with a drift
// that turns every few hundred bars; every tenth symbol has closing prices only.
void writePriceFile(const fs::path& path, int bars, int symbol) {
    Random random{uint64_t(symbol) * 7919 + 17};
    int year = 2026 - bars / 260 - 1, month = 1, day = 1, weekday = 4;
    std::string text;
    text.reserve(size_t(bars) * 48);
    double price = 20 + 80 * random.next();
    const bool close_only = symbol % 10 == 9;
    char line[128];
    for (int i = 0; i < bars;) {
        if (weekday < 5) {
            double drift = 0.002 * std::sin(double(i) / (120 + symbol % 50));
            double open = price;
            price = price * (1 + 0.04 * (random.next() - 0.5) + drift);
            if (price < 0.5) price = 0.5 + random.next();
            double high = std::max(open, price) * (1 + 0.01 * random.next());
            double low = std::min(open, price) * (1 - 0.01 * random.next());
            long volume = long(100000 + 900000 * random.next());
            if (close_only) open = high = low = price;
            int length = std::snprintf(line, sizeof line, "%d/%d/%d,%.2f,%.2f,%.2f,%.2f,%ld\r\n",
                                       month, day, year, open, high, low, price, volume);
            text.append(line, size_t(length));
            ++i;
        }
        weekday = (weekday + 1) % 7;
        if (++day > monthLength(month, year)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    std::ofstream(path, std::ios::binary) << text;
}

// What a settings file changes from the usual one: every column's period in days (0: the
// usual records), the stochastic periods 2 and 3 (0: 3 and 3), the trailing-stop line.
struct SettingsChange {
    int column_days = 0;
    int stoc_period = 0;
    std::string stop = "SD,20,2.5,10,3";
    std::string macd_columns = "0,1.0,1";  // fast factor, multiplier, kind (0 ewma, 1 ema)
};

// The settings of `columns` columns, quiet, with every averaging kind among the columns.
std::string settingsText(int columns, const SettingsChange& change = {}) {
    static const char* const records[] = {
        "10,1,0.78,0,5,1,10 DAYS EWMA",  "20,1,1.0,1,5,2,20 DAYS EMA",
        "10,5,0.78,0,4,3,10 WEEKS EWMA", "20,5,1.0,1,4,5,20 WEEKS EMA",
        "30,5,0.0,0,3,5,30 WEEKS SMA",   "12,21,0.0,2,3,10,12 MONTHS SWMA",
        "50,1,1.0,1,10,3,50 DAYS EMA",   "40,5,0.78,0,6,5,40 WEEKS EWMA",
    };
    static const char* const kinds[] = {"0.78,0", "1.0,1", "0.0,0", "0.0,2"};
    std::string fast, signal, stoc, column_records;
    for (int c = 0; c < columns; ++c) {
        fast += std::to_string(5 + 5 * c) + ",";
        signal += std::to_string(5 + c % 5) + ",";
        std::string stoc_period = std::to_string(change.stoc_period == 0 ? 3 : change.stoc_period);
        stoc += stoc_period + "," + stoc_period + ",";
        if (change.column_days == 0) {
            column_records += std::string(records[c % 8]) + "\r\n";
        } else {
            column_records += std::to_string(change.column_days) + ",1," + kinds[c % 4] + ",5," +
                              std::to_string(1 + c % 3) + ",COLUMN " + std::to_string(c + 1) +
                              "\r\n";
        }
    }
    return "21,AVG DAYS\r\n1,ROC TOTAL\r\n1,MA_W DATA\r\n1,QUIET\r\n0,2.0,BAR CHECK\r\n"
           "1,SORT TYPE\r\n" +
           change.macd_columns + ",MACD COLUMNS\r\n" + change.stop +
           ",TRAILING STOP\r\n"
           "5,TS CLOSE SMOOTHING\r\n55,20,0,CHANNELS\r\n24,RANGE MONTHS\r\n1,1.0,DMI\r\n"
           "3,0.78,RSI\r\n5,10,21,63,126,252\r\n0.78,1,BULL BEAR\r\n"
           "5,10,20,30,50,100,150,200,4-200\r\n21,7,RSI PERIODS\r\n12,26,1.0,1,MACD\r\n"
           "20,VOLUME\r\n4,MFI\r\n1,1.5,HILO\r\n" +
           std::to_string(columns) + ",COLUMNS\r\n" + fast + "MACD FAST\r\n" + signal +
           "SIGNAL\r\n1,1,0,1,USE SIGNAL LINE\r\n" + stoc + "STOC\r\n" + column_records;
}

// A setting whose cost could grow with a window length, against its usual value: both on
// 100 symbols of 20000 bars, 8 columns (a tenth of the symbols have closing prices only).
struct WindowCase {
    const char* name;
    SettingsChange window, baseline;
};

const WindowCase kWindowCases[] = {
    {"every column period 5000 days, ewma MACD",
     {5000, 0, "SD,20,2.5,10,3", "0.5,1.0,0"},
     {10, 0, "SD,20,2.5,10,3", "0.5,1.0,0"}},
    {"stochastic periods 2 and 3 = 1000", {0, 1000, "SD,20,2.5,10,3"}, {}},
    {"HV trailing stop, window 1000", {0, 0, "HV,1000,2.5,10,3"}, {0, 0, "HV,100,2.5,10,3"}},
    {"ATR stop (HV path for close-only), window 1000",
     {0, 0, "ATR,1000,2.5,10,3"},
     {0, 0, "ATR,14,2.5,10,3"}},
};

// The settings files of every universe: name and text.
std::vector<std::pair<std::string, std::string>> settingsFiles() {
    std::vector<std::pair<std::string, std::string>> files = {{"IND2.DAT", settingsText(2)},
                                                              {"IND8.DAT", settingsText(8)}};
    int k = 0;
    for (const WindowCase& c : kWindowCases) {
        files.push_back({"WIN" + std::to_string(k) + ".DAT", settingsText(8, c.window)});
        files.push_back({"BASE" + std::to_string(k) + ".DAT", settingsText(8, c.baseline)});
        ++k;
    }
    return files;
}

// Writes the working directory of a universe unless it is complete already.
fs::path prepareUniverse(const fs::path& root, const Universe& u) {
    fs::path dir = root / universeName(u);
    fs::path done = dir / "COMPLETE";
    if (!fs::exists(done)) {
        fs::remove_all(dir);
        fs::create_directories(dir / "DATA");
        fs::create_directories(dir / "OUT");
        std::string list;
        for (int s = 0; s < u.symbols; ++s) {
            std::string symb(1, 'S');
            symb += std::to_string(s);
            writePriceFile(dir / "DATA" / (symb + ".CSV"), u.bars, s);
            list += symb + ",GENERATED " + std::to_string(s) + ",GEN\r\n";
        }
        std::ofstream(dir / "SYMBOLS.LST", std::ios::binary) << list;
        std::ofstream(dir / "SYMDIR.DAT", std::ios::binary)
            << "1\r\nDATA,SYMBOLS.LST,GENERATED\r\nEXIT,NONE,EXIT\r\n";
        std::ofstream(done) << "";
    }
    // The settings are written every time: they are small, and may have changed.
    std::string catalog = "1\r\n";
    for (const auto& [name, text] : settingsFiles()) {
        std::ofstream(dir / name, std::ios::binary) << text;
        catalog += name + ",1," + name + "\r\n";
    }
    std::ofstream(dir / "INDSETMN.DAT", std::ios::binary) << catalog;
    return dir;
}

// Where the sum of the converted numbers goes, so that the conversions are not left out.
volatile double conversions_sink = 0;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

enum class Conversion { strtod_call, from_chars_call };

// One number of a line from `field` (just after its comma) on; where it ended.
const char* convert(Conversion conversion, const char* field, const char* line_end,
                    double& checksum) {
    if (conversion == Conversion::strtod_call) {
        char* after = nullptr;
        checksum += std::strtod(field, &after);
        return after;
    }
    double value = 0;
    const char* after = std::from_chars(field, line_end, value).ptr;
    checksum += value;
    return after;
}

// Reads every price file of the universe and converts its five numbers per line with strtod
// or std::from_chars; returns the seconds taken.
double parseOnce(const fs::path& dir, const Universe& u, Conversion conversion, double& checksum) {
    auto start = std::chrono::steady_clock::now();
    std::vector<char> data;
    for (int s = 0; s < u.symbols; ++s) {
        std::string name(1, 'S');
        name += std::to_string(s);
        name += ".CSV";
        fs::path path = dir / "DATA" / name;
        int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
        struct stat info {};
        fstat(fd, &info);
        data.resize(size_t(info.st_size) + 1);
        size_t got = 0;
        while (got < size_t(info.st_size)) {
            ssize_t n = read(fd, data.data() + got, size_t(info.st_size) - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        close(fd);
        data[got] = '\0';
        const char* p = data.data();
        const char* end = p + got;
        while (p < end) {
            const char* line_end = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (line_end == nullptr) line_end = end;
            const char* field = static_cast<const char*>(std::memchr(p, ',', size_t(line_end - p)));
            for (int k = 0; k < 5 && field != nullptr && field < line_end; ++k) {
                const char* after = convert(conversion, field + 1, line_end, checksum);
                field = static_cast<const char*>(std::memchr(after, ',', size_t(line_end - after)));
            }
            p = line_end + 1;
        }
    }
    return secondsSince(start);
}

struct RunFigures {
    double seconds = 0;
    long peak_kb = 0;
    int status = 0;
};

// One quiet run without a dialogue in the universe's directory, the screen into a file; a
// job count of 0 leaves --jobs out (the program's own count: every core).
RunFigures runRankora(const std::string& rankora, const fs::path& dir, const std::string& settings,
                      int jobs) {
    std::string jobs_text = std::to_string(jobs);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int screen = open("screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int nothing = open("/dev/null", O_RDONLY);
        if (screen < 0 || nothing < 0) _exit(126);
        dup2(screen, 1);
        dup2(nothing, 0);
        if (jobs == 0) {
            execl(rankora.c_str(), rankora.c_str(), "--data", "DATA", "--settings",
                  settings.c_str(), "--report", "BENCH.TXT", "--quiet",
                  static_cast<char*>(nullptr));
        }
        execl(rankora.c_str(), rankora.c_str(), "--data", "DATA", "--settings", settings.c_str(),
              "--report", "BENCH.TXT", "--quiet", "--jobs", jobs_text.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    RunFigures figures;
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    figures.seconds = secondsSince(start);
    figures.peak_kb = usage.ru_maxrss;
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return figures;
}

// Imports the universe's price files into a fresh data directory IMPORTED; the seconds taken,
// or a negative value when the import failed.
double importUniverse(const std::string& import, const fs::path& dir) {
    fs::remove_all(dir / "IMPORTED");
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int screen = open("import.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (screen < 0) _exit(126);
        dup2(screen, 1);
        execl(import.c_str(), import.c_str(), "--data", "IMPORTED", "--list", "IMPORTED.LST",
              "DATA", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    double seconds = secondsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The import case: the 1000 files of 5000 bars through rankora-import, against the quiet
// two-column rankora run of one job that reads the same files.
int benchImport(const std::string& import, const std::string& rankora, const fs::path& root,
                int repeat) {
    const Universe u{1000, 5000, 2};
    fs::path dir = prepareUniverse(root, u);
    double best_import = 1e30, best_run = 1e30, parse = 1e30, checksum = 0;
    for (int r = 0; r < repeat; ++r) {
        double seconds = importUniverse(import, dir);
        if (seconds < 0) {
            std::fprintf(stderr, "bench_rankora: the import failed (see %s)\n",
                         (dir / "import.txt").c_str());
            return 1;
        }
        best_import = std::min(best_import, seconds);
        best_run = std::min(best_run, runRankora(rankora, dir, "IND2.DAT", 1).seconds);
        parse = std::min(parse, parseOnce(dir, u, Conversion::strtod_call, checksum));
    }
    conversions_sink = checksum;
    std::printf("%-16s %10s %10s %10s %12s %12s  (best of %d)\n", "import", "import s", "run s",
                "parse s", "import/run", "import/parse", repeat);
    std::printf("%-16s %10.3f %10.3f %10.3f %12.2f %12.2f\n", "1000x5000", best_import, best_run,
                parse, best_import / best_run, best_import / parse);
    return 0;
}

// The best of `repeat` runs of each: the two parses and the runs with every job count, taken
// in turn so that a busy moment of the machine falls on all of them alike.
struct UniverseFigures {
    double strtod_parse = 1e30, from_chars_parse = 1e30;
    std::vector<RunFigures> runs;  // one per job count, then the run without --jobs
};

bool measureUniverse(const std::string& rankora, const fs::path& dir, const Universe& u,
                     const std::vector<int>& jobs, int repeat, UniverseFigures& figures) {
    double checksum = 0;
    std::string settings = u.columns == 2 ? "IND2.DAT" : "IND8.DAT";
    std::vector<int> counts = jobs;
    counts.push_back(0);
    figures.runs.assign(counts.size(), RunFigures{1e30, 0, 0});
    for (int r = 0; r < repeat; ++r) {
        figures.strtod_parse =
            std::min(figures.strtod_parse, parseOnce(dir, u, Conversion::strtod_call, checksum));
        figures.from_chars_parse = std::min(
            figures.from_chars_parse, parseOnce(dir, u, Conversion::from_chars_call, checksum));
        for (size_t k = 0; k < counts.size(); ++k) {
            RunFigures run = runRankora(rankora, dir, settings, counts[k]);
            if (run.status != 0) {
                std::fprintf(stderr, "bench_rankora: %s ended with status %d (see %s)\n",
                             dir.c_str(), run.status, (dir / "screen.txt").c_str());
                return false;
            }
            figures.runs[k].seconds = std::min(figures.runs[k].seconds, run.seconds);
            figures.runs[k].peak_kb = std::max(figures.runs[k].peak_kb, run.peak_kb);
        }
    }
    conversions_sink = checksum;
    return true;
}

std::vector<int> jobCounts(const std::string& text) {
    std::vector<int> jobs = {1};
    size_t at = 0;
    while (at < text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        int n = std::atoi(text.substr(at, comma - at).c_str());
        if (n > 1 && std::find(jobs.begin(), jobs.end(), n) == jobs.end()) jobs.push_back(n);
        at = comma + 1;
    }
    return jobs;
}

bool picked(const std::vector<std::string>& only, const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
}

}  // namespace

int main(int argc, char** argv) {
    std::string rankora = RANKORA_PATH;
    std::string import = IMPORT_PATH;
    fs::path root = "bench_universes";
    int repeat = 3;
    std::vector<std::string> only;
    std::vector<int> jobs = jobCounts("4");
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_rankora: %s needs a value\n", option.c_str());
            return 2;
        }
        std::string value = argv[++i];
        if (option == "--rankora")
            rankora = value;
        else if (option == "--dir")
            root = value;
        else if (option == "--repeat")
            repeat = std::max(1, std::atoi(value.c_str()));
        else if (option == "--import")
            import = value;
        else if (option == "--only")
            only.push_back(value);
        else if (option == "--jobs")
            jobs = jobCounts(value);
        else {
            std::fprintf(stderr, "bench_rankora: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    std::vector<Universe> universes;
    for (int symbols : {100, 1000})
        for (int bars : {1250, 5000})
            for (int columns : {2, 8})
                universes.push_back({symbols, bars, columns});
    universes.push_back({10000, 1250, 8});
    universes.push_back({10, 20000, 2});
    universes.push_back({10, 20000, 8});

    std::printf(
        "Whole quiet runs against reading the same files and converting their numbers "
        "(best of %d)\n",
        repeat);
    std::printf("%-15s %9s %9s %9s %7s %7s", "universe", "strtod s", "fr_chars", "1 job s",
                "÷strtod", "÷fr_ch");
    for (size_t k = 1; k < jobs.size(); ++k)
        std::printf(" %4d jobs s %7s", jobs[k], "÷1 job");
    std::printf(" %8s %8s %7s %8s %8s\n", "all co s", "÷fr_ch", "÷1 job", "peak MB", "(most j)");
    for (const Universe& u : universes) {
        std::string name = universeName(u) + "x" + std::to_string(u.columns);
        if (!picked(only, name)) continue;
        fs::path dir = prepareUniverse(root, u);
        UniverseFigures figures;
        if (!measureUniverse(rankora, dir, u, jobs, repeat, figures)) return 1;
        double one = figures.runs[0].seconds;
        std::printf("%-15s %9.3f %9.3f %9.3f %7.2f %7.2f", name.c_str(), figures.strtod_parse,
                    figures.from_chars_parse, one, one / figures.strtod_parse,
                    one / figures.from_chars_parse);
        for (size_t k = 1; k < jobs.size(); ++k)
            std::printf(" %11.3f %7.2f", figures.runs[k].seconds, figures.runs[k].seconds / one);
        const RunFigures& every_core = figures.runs.back();
        std::printf(" %8.3f %8.2f %7.2f", every_core.seconds,
                    every_core.seconds / figures.from_chars_parse, every_core.seconds / one);
        std::printf(" %8.1f %8.1f\n", double(figures.runs[0].peak_kb) / 1024,
                    double(figures.runs[figures.runs.size() - 2].peak_kb) / 1024);
        std::fflush(stdout);
    }

    if (picked(only, "import") && benchImport(import, rankora, root, repeat) != 0) return 1;

    bool any_window = false;
    for (size_t k = 0; k < std::size(kWindowCases); ++k)
        any_window = any_window || picked(only, "window" + std::to_string(k));
    if (!any_window) return 0;
    const Universe window_universe{100, 20000, 8};
    fs::path dir = prepareUniverse(root, window_universe);
    std::printf("\nLong windows, 100x20000x8, one job (best of %d)\n", repeat);
    std::printf("%-9s %-48s %9s %10s %7s\n", "case", "setting", "window s", "baseline s", "ratio");
    for (size_t k = 0; k < std::size(kWindowCases); ++k) {
        std::string name = "window" + std::to_string(k);
        if (!picked(only, name)) continue;
        RunFigures window{1e30, 0, 0}, baseline{1e30, 0, 0};
        for (int r = 0; r < repeat; ++r) {
            for (int base = 0; base < 2; ++base) {
                std::string settings = (base ? "BASE" : "WIN") + std::to_string(k) + ".DAT";
                RunFigures run = runRankora(rankora, dir, settings, 1);
                if (run.status != 0) {
                    std::fprintf(stderr, "bench_rankora: %s ended with status %d (see %s)\n",
                                 settings.c_str(), run.status, (dir / "screen.txt").c_str());
                    return 1;
                }
                RunFigures& best = base ? baseline : window;
                best.seconds = std::min(best.seconds, run.seconds);
            }
        }
        std::printf("%-9s %-48s %9.3f %10.3f %7.2f\n", name.c_str(), kWindowCases[k].name,
                    window.seconds, baseline.seconds, window.seconds / baseline.seconds);
        std::fflush(stdout);
    }
    return 0;
}
