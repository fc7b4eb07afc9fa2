// Timing of whole rankora runs on generated universes, side by side with reading and parsing
// the same price files once with strtod. Not a test: it prints, for every universe, the best
// of a few runs of each, their ratio, bars per second and the peak memory of the run.
//
//   bench_rankora [--rankora PATH] [--dir DIR] [--repeat N] [--only SYMBOLSxBARSxCOLUMNS]...
//
// The universes are written into DIR (default bench_universes in the current directory) once
// and reused while their files are there.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The settings of `columns` columns, quiet, with every averaging kind among the columns.
std::string settingsText(int columns) {
    static const char* const records[] = {
        "10,1,0.78,0,5,1,10 DAYS EWMA",  "20,1,1.0,1,5,2,20 DAYS EMA",
        "10,5,0.78,0,4,3,10 WEEKS EWMA", "20,5,1.0,1,4,5,20 WEEKS EMA",
        "30,5,0.0,0,3,5,30 WEEKS SMA",   "12,21,0.0,2,3,10,12 MONTHS SWMA",
        "50,1,1.0,1,10,3,50 DAYS EMA",   "40,5,0.78,0,6,5,40 WEEKS EWMA",
    };
    std::string fast, signal, stoc, column_records;
    for (int c = 0; c < columns; ++c) {
        fast += std::to_string(5 + 5 * c) + ",";
        signal += std::to_string(5 + c % 5) + ",";
        stoc += "3,3,";
        column_records += std::string(records[c % 8]) + "\r\n";
    }
    return "21,AVG DAYS\r\n1,ROC TOTAL\r\n1,MA_W DATA\r\n1,QUIET\r\n0,2.0,BAR CHECK\r\n"
           "1,SORT TYPE\r\n0,1.0,1,MACD COLUMNS\r\nSD,20,2.5,10,3,TRAILING STOP\r\n"
           "5,TS CLOSE SMOOTHING\r\n55,20,0,CHANNELS\r\n24,RANGE MONTHS\r\n1,1.0,DMI\r\n"
           "3,0.78,RSI\r\n5,10,21,63,126,252\r\n0.78,1,BULL BEAR\r\n"
           "5,10,20,30,50,100,150,200,4-200\r\n21,7,RSI PERIODS\r\n12,26,1.0,1,MACD\r\n"
           "20,VOLUME\r\n4,MFI\r\n1,1.5,HILO\r\n" +
           std::to_string(columns) + ",COLUMNS\r\n" + fast + "MACD FAST\r\n" + signal +
           "SIGNAL\r\n1,1,0,1,USE SIGNAL LINE\r\n" + stoc + "STOC\r\n" + column_records;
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
        std::ofstream(dir / "INDSETMN.DAT", std::ios::binary)
            << "1\r\nIND2.DAT,1,TWO COLUMNS\r\nIND8.DAT,1,EIGHT COLUMNS\r\n";
        std::ofstream(dir / "IND2.DAT", std::ios::binary) << settingsText(2);
        std::ofstream(dir / "IND8.DAT", std::ios::binary) << settingsText(8);
        std::ofstream(done) << "";
    }
    return dir;
}

// Where the sum of the converted numbers goes, so that the conversions are not left out.
volatile double conversions_sink = 0;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads every price file of the universe and converts its five numbers per line with strtod;
// returns the seconds taken.
double parseOnce(const fs::path& dir, const Universe& u, double& checksum) {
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
                char* after = nullptr;
                checksum += std::strtod(field + 1, &after);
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

// One quiet run without a dialogue in the universe's directory, the screen into a file.
RunFigures runRankora(const std::string& rankora, const fs::path& dir, int columns) {
    std::string settings = columns == 2 ? "IND2.DAT" : "IND8.DAT";
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int screen = open("screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int nothing = open("/dev/null", O_RDONLY);
        if (screen < 0 || nothing < 0) _exit(126);
        dup2(screen, 1);
        dup2(nothing, 0);
        execl(rankora.c_str(), rankora.c_str(), "--data", "DATA", "--settings", settings.c_str(),
              "--report", "BENCH.TXT", "--quiet", static_cast<char*>(nullptr));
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
// two-column rankora run that reads the same files.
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
        best_run = std::min(best_run, runRankora(rankora, dir, u.columns).seconds);
        parse = std::min(parse, parseOnce(dir, u, checksum));
    }
    conversions_sink = checksum;
    std::printf("%-16s %10s %10s %10s %12s %12s  (best of %d)\n", "import", "import s", "run s",
                "parse s", "import/run", "import/parse", repeat);
    std::printf("%-16s %10.3f %10.3f %10.3f %12.2f %12.2f\n", "1000x5000", best_import, best_run,
                parse, best_import / best_run, best_import / parse);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string rankora = RANKORA_PATH;
    std::string import = IMPORT_PATH;
    fs::path root = "bench_universes";
    int repeat = 3;
    std::vector<std::string> only;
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
    universes.push_back({10, 20000, 2});
    universes.push_back({10, 20000, 8});

    std::printf("%-16s %10s %10s %7s %14s %10s  (best of %d)\n", "universe", "run s", "parse s",
                "ratio", "bars/s", "peak MB", repeat);
    for (const Universe& u : universes) {
        std::string name = universeName(u) + "x" + std::to_string(u.columns);
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        fs::path dir = prepareUniverse(root, u);
        double parse = 1e30, checksum = 0;
        RunFigures best;
        best.seconds = 1e30;
        for (int r = 0; r < repeat; ++r) {
            parse = std::min(parse, parseOnce(dir, u, checksum));
            RunFigures run = runRankora(rankora, dir, u.columns);
            if (run.status != 0) {
                std::fprintf(stderr, "bench_rankora: %s ended with status %d (see %s)\n",
                             name.c_str(), run.status, (dir / "screen.txt").c_str());
                return 1;
            }
            if (run.seconds < best.seconds) best.seconds = run.seconds;
            best.peak_kb = std::max(best.peak_kb, run.peak_kb);
        }
        double bars = double(u.symbols) * double(u.bars);
        conversions_sink = checksum;
        std::printf("%-16s %10.3f %10.3f %7.2f %14.0f %10.1f\n", name.c_str(), best.seconds, parse,
                    best.seconds / parse, bars / best.seconds, double(best.peak_kb) / 1024);
        std::fflush(stdout);
    }
    if (only.empty() || std::find(only.begin(), only.end(), "import") != only.end())
        return benchImport(import, rankora, root, repeat);
    return 0;
}
