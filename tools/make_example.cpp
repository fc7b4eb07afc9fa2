// make_example: writes the sample working directory of rankora.
//
// The sample holds the two catalogs SYMDIR.DAT and INDSETMN.DAT, three indicator settings
// files, one symbol list per data directory, a synthetic price file SYMB.CSV for every
// listed symbol but one, and the empty report directory OUT. Every price is made up here:
// the series come from a fixed-seed integer random generator and are computed in whole
// units of 1/100 cent, so the output is the same byte for byte on every machine and in
// every run.
//
// Regenerate the committed sample after a change to this file:
//
//     cmake -S . -B build && cmake --build build --target make_example
//     build/make_example example
//
// The test example_data_is_generated runs this program into the build directory and
// compares every file it writes with the committed example/ tree.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace {

const char kUsage[] = R"(Usage: make_example OUTPUT_FOLDER
       make_example --help | --version

Writes the sample working directory of rankora into OUTPUT_FOLDER (created
when missing): the catalogs SYMDIR.DAT and INDSETMN.DAT, three settings files,
the symbol lists, the price files of the data directories STOCKS and FUNDS and
the empty report directory OUT. Existing files of the same names are replaced.
A folder name that starts with "-" follows "--".

Exit status:
  0    the sample was written
  1    a file or folder could not be written
  2    no output folder, more than one, or an unknown option
)";

// ---------------------------------------------------------------------------------------
// Random numbers: splitmix64, seeded per symbol.

struct Random {
    std::uint64_t state;
};

std::uint64_t nextRandom(Random& random) {
    random.state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = random.state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A whole number from 0 to limit - 1.
std::int64_t randomBelow(Random& random, std::int64_t limit) {
    return static_cast<std::int64_t>(nextRandom(random) % static_cast<std::uint64_t>(limit));
}

// A whole number from -limit to limit.
std::int64_t randomSigned(Random& random, std::int64_t limit) {
    if (limit <= 0) return 0;
    return randomBelow(random, 2 * limit + 1) - limit;
}

// Sum of four uniform values: bell shaped, standard deviation close to `spread`.
std::int64_t bellNoise(Random& random, std::int64_t spread) {
    std::int64_t limit = spread * 866 / 1000;
    std::int64_t sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += randomSigned(random, limit);
    return sum;
}

// ---------------------------------------------------------------------------------------
// Calendar: whole days counted from 1 January 1970.

struct CivilDate {
    int year;
    int month;
    int day;
};

std::int64_t daysFromCivil(int year, int month, int day) {
    std::int64_t y = month <= 2 ? year - 1 : year;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t year_of_era = y - era * 400;
    std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t day_of_era = days - era * 146097;
    std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    std::int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    std::int64_t month_index = (5 * day_of_year + 2) / 153;
    int day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
    return CivilDate{year, month, day};
}

// 0 = Sunday ... 6 = Saturday (1 January 1970 was a Thursday).
int weekdayFromDays(std::int64_t days) {
    std::int64_t weekday = (days + 4) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

// Weekdays, except New Year's Day, Independence Day and Christmas Day.
bool isTradingDay(std::int64_t days) {
    int weekday = weekdayFromDays(days);
    if (weekday == 0 || weekday == 6) return false;
    CivilDate date = civilFromDays(days);
    if (date.month == 1 && date.day == 1) return false;
    if (date.month == 7 && date.day == 4) return false;
    if (date.month == 12 && date.day == 25) return false;
    return true;
}

// The newest trading day of the sample: Friday 11/20/2026.
constexpr int kNewestYear = 2026;
constexpr int kNewestMonth = 11;
constexpr int kNewestDay = 20;

// The `count` trading days up to and including the newest one, oldest first.
std::vector<CivilDate> tradingDays(int count) {
    std::vector<CivilDate> days;
    std::int64_t day = daysFromCivil(kNewestYear, kNewestMonth, kNewestDay);
    while (static_cast<int>(days.size()) < count) {
        if (isTradingDay(day)) days.push_back(civilFromDays(day));
        --day;
    }
    std::reverse(days.begin(), days.end());
    return days;
}

// ---------------------------------------------------------------------------------------
// Symbols and their price paths.

// One stretch of a price path. The close follows a trend line that grows by `drift_ppm`
// millionths a day (0: a sideways market); each day the close is pulled back towards the
// line by `pull_ppm` millionths of its distance from it, so the trend stays visible
// through the daily noise. The length is in thousandths of the symbol's history.
struct Regime {
    int length_permille;
    int drift_ppm;
    int pull_ppm;
};

// A deliberate irregularity on one bar, counted back from the symbol's last bar.
enum class Quirk { kNone, kZeroClose, kOverflowedVolume, kLowSpike };

struct SymbolPlan {
    std::string symb;
    std::string description;
    std::string category;
    int bars;            // number of price lines; 0 = the symbol has no price file
    int end_gap;         // trading days between the symbol's last bar and the newest day
    int start_cents;     // close before the first bar
    int volatility_ppm;  // standard deviation of the daily change
    std::int64_t base_volume;
    bool close_only;    // open = high = low = close on every line
    bool padded_dates;  // MM/DD/YYYY instead of M/D/YYYY
    std::uint64_t seed;
    std::vector<Regime> regimes;
    Quirk quirk;
    int quirk_bars_back;
};

struct DataDirectory {
    std::string directory;
    std::string list_file;
    std::string title;
    std::vector<SymbolPlan> symbols;
};

// One price line in whole cents, before it is written.
struct Bar {
    CivilDate date;
    std::int64_t open;
    std::int64_t high;
    std::int64_t low;
    std::int64_t close;
    std::int64_t volume;
};

// Prices are carried in units of 1/100 cent and rounded to cents for the file.
constexpr std::int64_t kUnitsPerCent = 100;
constexpr std::int64_t kMillion = 1000000;

std::int64_t toCents(std::int64_t units) {
    return (units + kUnitsPerCent / 2) / kUnitsPerCent;
}

std::int64_t absolute(std::int64_t value) {
    return value < 0 ? -value : value;
}

std::vector<Bar> simulatePrices(const SymbolPlan& plan, const std::vector<CivilDate>& days) {
    Random random{plan.seed};
    std::vector<Bar> bars;
    int first_day = static_cast<int>(days.size()) - plan.end_gap - plan.bars;
    std::int64_t sigma = plan.volatility_ppm;
    std::int64_t close = plan.start_cents * kUnitsPerCent;
    std::int64_t trend = close;
    std::size_t regime = 0;
    int regime_end = plan.regimes[0].length_permille * plan.bars / 1000;
    for (int i = 0; i < plan.bars; ++i) {
        while (i >= regime_end && regime + 1 < plan.regimes.size()) {
            ++regime;
            regime_end += plan.regimes[regime].length_permille * plan.bars / 1000;
        }
        const Regime& current = plan.regimes[regime];
        trend += trend * current.drift_ppm / kMillion;
        std::int64_t noise = bellNoise(random, sigma);
        std::int64_t change = current.drift_ppm + noise -
                              current.pull_ppm * (close - trend) / std::max<std::int64_t>(trend, 1);
        change = std::clamp<std::int64_t>(change, -250000, 250000);
        std::int64_t previous = close;
        std::int64_t open = previous + previous * bellNoise(random, sigma / 4) / kMillion;
        close = previous + previous * change / kMillion;
        close = std::max<std::int64_t>(close, 2 * kUnitsPerCent);
        open = std::max<std::int64_t>(open, 2 * kUnitsPerCent);
        std::int64_t high =
            std::max(open, close) + close * absolute(bellNoise(random, sigma / 2)) / kMillion;
        std::int64_t low =
            std::min(open, close) - close * absolute(bellNoise(random, sigma / 2)) / kMillion;
        low = std::max<std::int64_t>(low, kUnitsPerCent);

        std::int64_t volume = 0;
        if (plan.base_volume > 0) {
            volume = plan.base_volume * (600 + randomBelow(random, 800)) / 1000;
            volume =
                volume * (1000 + 500 * absolute(noise) / std::max<std::int64_t>(sigma, 1)) / 1000;
            if (randomBelow(random, 40) == 0) volume *= 3;
            if (plan.base_volume >= 100000) volume = volume / 100 * 100;
            volume = std::max<std::int64_t>(volume, 100);
        }

        Bar bar{days[first_day + i], toCents(open),  toCents(high),
                toCents(low),        toCents(close), volume};
        if (plan.close_only) {
            bar.open = bar.close;
            bar.high = bar.close;
            bar.low = bar.close;
        }
        bars.push_back(bar);
    }

    Bar& odd = bars[bars.size() - 1 - plan.quirk_bars_back];
    switch (plan.quirk) {
        case Quirk::kNone:
            break;
        case Quirk::kZeroClose:
            // A glitch of the price source: the day's close is missing and written as 0.
            odd.close = 0;
            break;
        case Quirk::kOverflowedVolume:
            // Three billion shares: more than a signed 32-bit volume field of the source holds.
            odd.volume = 3000000000;
            break;
        case Quirk::kLowSpike:
            // A bad tick: the low far below the open-close body.
            odd.low = std::min(odd.open, odd.close) * 40 / 100;
            break;
    }
    return bars;
}

// ---------------------------------------------------------------------------------------
// Text of the files.

std::string twoDigits(int value) {
    std::string text(value < 10 ? 1 : 0, '0');
    return text + std::to_string(value);
}

std::string dateText(const CivilDate& date, bool padded) {
    if (padded) {
        return twoDigits(date.month) + "/" + twoDigits(date.day) + "/" + std::to_string(date.year);
    }
    return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
           std::to_string(date.year);
}

std::string centsText(std::int64_t cents) {
    return std::to_string(cents / 100) + "." + twoDigits(static_cast<int>(cents % 100));
}

// The source writes volumes into a signed 32-bit field: larger ones come out negative.
std::string volumeText(std::int64_t volume) {
    if (volume > 2147483647) volume -= 4294967296;
    return std::to_string(volume);
}

std::string priceLine(const Bar& bar, bool padded_dates) {
    return dateText(bar.date, padded_dates) + "," + centsText(bar.open) + "," +
           centsText(bar.high) + "," + centsText(bar.low) + "," + centsText(bar.close) + "," +
           volumeText(bar.volume);
}

// A list item that holds a comma is enclosed in double quotes.
std::string listItem(const std::string& text) {
    if (text.find(',') != std::string::npos) return "\"" + text + "\"";
    return text;
}

bool writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\r\n";
    out.close();
    if (!out) {
        std::cerr << "make_example: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

bool writeRaw(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) {
        std::cerr << "make_example: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The sample itself.

// Symbol, description, category; bars, end gap, start price in cents, daily volatility,
// base volume, close only, padded dates, seed; regimes; quirk and its bar counted back.
std::vector<DataDirectory> sampleDirectories() {
    // clang-format off
    std::vector<SymbolPlan> stocks{
        {"ALTX", "Altrix Semiconductor", "TECH",
         1260, 0, 4210, 25000, 38000000, false, false, 101,
         {{400, 1200, 20000}, {200, -900, 20000}, {400, 1400, 20000}}, Quirk::kOverflowedVolume, 90},
        {"CNDL", "Candela Networks", "TECH",
         1000, 0, 8840, 22000, 6000000, false, true, 102,
         {{300, 500, 25000}, {700, -900, 25000}}, Quirk::kNone, 0},
        {"MEDIQ", "Mediquest Health Systems", "HEALTH",
         1100, 0, 6125, 14000, 2500000, false, false, 103,
         {{1000, 700, 25000}}, Quirk::kNone, 0},
        {"NRVA", "Nervana Biotech", "HEALTH",
         900, 0, 1860, 40000, 80000, false, false, 104,
         {{1000, 0, 15000}}, Quirk::kZeroClose, 200},
        {"DRLC", "Drillco Energy", "ENERGY",
         1000, 0, 3500, 24000, 4000000, false, true, 105,
         {{1000, 0, 20000}}, Quirk::kNone, 0},
        {"PTRM", "Petramax Oil and Gas", "ENERGY",
         1150, 0, 7230, 20000, 9000000, false, false, 106,
         {{600, -1200, 25000}, {400, 0, 20000}}, Quirk::kNone, 0},
        {"GRDX", "Gridex Utilities", "UTILITY",
         1000, 0, 4875, 8000, 1200000, false, true, 107,
         {{1000, 250, 30000}}, Quirk::kNone, 0},
        {"GONE", "Gonefar Holdings", "FINANCE",
         0, 0, 0, 0, 0, false, false, 0,
         {{1000, 0, 0}}, Quirk::kNone, 0},
        {"BNKR", "Bankery Financial", "FINANCE",
         1000, 0, 2740, 17000, 11000000, false, false, 108,
         {{550, 1000, 25000}, {450, -1000, 25000}}, Quirk::kNone, 0},
        {"FRMR", "Farmore Foods", "CONSUMER",
         950, 0, 5490, 11000, 1800000, false, true, 109,
         {{1000, 0, 25000}}, Quirk::kNone, 0},
        {"RTLX", "Retailix Stores", "CONSUMER",
         1000, 0, 3980, 19000, 3000000, false, false, 110,
         {{500, -1100, 25000}, {500, 1300, 25000}}, Quirk::kNone, 0},
        {"STLW", "Steelworks Industries", "INDUSTRIAL",
         1000, 25, 2215, 18000, 2200000, false, true, 111,
         {{700, 600, 25000}, {300, -400, 25000}}, Quirk::kNone, 0},
        {"SKYWARDS", "Skyward Aerospace", "INDUSTRIAL",
         800, 0, 9550, 16000, 1500000, false, false, 112,
         {{500, 1100, 25000}, {500, 0, 20000}}, Quirk::kNone, 0},
        {"NVXA", "Novaxa Robotics", "TECH",
         40, 0, 1200, 45000, 7000000, false, false, 113,
         {{1000, 6000, 20000}}, Quirk::kNone, 0},
        {"MCRO", "Microlith Mining", "MATERIALS",
         850, 0, 148, 50000, 9000, false, true, 114,
         {{1000, -600, 15000}}, Quirk::kLowSpike, 60},
    };
    std::vector<SymbolPlan> funds{
        {"SPXE", "Broad Market Index ETF", "EQUITY FUND",
         1260, 0, 38020, 10000, 55000000, false, true, 201,
         {{1000, 500, 30000}}, Quirk::kNone, 0},
        {"GRWFX", "Growth Leaders Fund", "EQUITY FUND",
         1000, 0, 2460, 12000, 0, true, true, 202,
         {{700, 900, 30000}, {300, -400, 30000}}, Quirk::kNone, 0},
        {"INTL", "International Equity ETF", "EQUITY FUND",
         1000, 0, 5130, 10000, 8000000, false, false, 203,
         {{1000, 0, 20000}}, Quirk::kNone, 0},
        {"EMRG", "Emerging Markets ETF", "EQUITY FUND",
         1000, 0, 4470, 15000, 12000000, false, false, 204,
         {{1000, -500, 25000}}, Quirk::kNone, 0},
        {"AGGB", "Aggregate Bond ETF", "BOND FUND",
         1100, 0, 10140, 3500, 6000000, false, true, 205,
         {{400, -400, 30000}, {600, 0, 30000}}, Quirk::kNone, 0},
        {"INCM", "Income Builder Fund, Class A", "BOND FUND",
         900, 0, 1085, 2500, 0, true, true, 206,
         {{1000, 150, 30000}}, Quirk::kNone, 0},
        {"TBND", "Long Treasury Bond ETF", "BOND FUND",
         1000, 0, 11830, 9000, 14000000, false, false, 207,
         {{500, -700, 30000}, {500, 250, 30000}}, Quirk::kNone, 0},
        {"GOLDX", "Gold Bullion Trust", "COMMODITY",
         1000, 0, 16890, 11000, 7000000, false, true, 208,
         {{1000, 700, 25000}}, Quirk::kNone, 0},
        {"NRGF", "Energy Sector Fund", "SECTOR FUND",
         950, 0, 8420, 16000, 5000000, false, false, 209,
         {{300, 500, 25000}, {700, -700, 25000}}, Quirk::kNone, 0},
        {"INVRS", "Inverse Market ETF", "HEDGE-",
         900, 0, 4650, 11000, 9000000, false, true, 210,
         {{1000, -600, 30000}}, Quirk::kNone, 0},
        {"CASHX", "Cash Reserve Fund", "CASH-",
         1000, 0, 1000, 30, 0, true, true, 211,
         {{1000, 110, 0}}, Quirk::kNone, 0},
    };
    // clang-format on
    return {DataDirectory{"STOCKS", "STOCKS.LST", "US STOCKS", stocks},
            DataDirectory{"FUNDS", "FUNDS.LST", "FUNDS AND ETFS", funds}};
}

// SYMDIR.DAT: the default entry, one line per data directory, and the way out last.
std::vector<std::string> symdirLines(const std::vector<DataDirectory>& directories) {
    std::vector<std::string> lines{"1"};
    for (const DataDirectory& directory : directories) {
        lines.push_back(directory.directory + "," + directory.list_file + "," + directory.title);
    }
    lines.push_back("EXIT,NONE,EXIT PROGRAM");
    return lines;
}

// INDSETMN.DAT: the default entry, then file name, default rank sort column and title.
std::vector<std::string> catalogLines() {
    return {
        "1",
        "INDFAST.DAT,1,SWING TRADING - 2 COLUMNS: EWMA(20) AND EMA(50)",
        "INDFULL.DAT,3,POSITION TRADING - 6 COLUMNS FROM 10 DAYS TO 12 MONTHS",
        "INDPART.DAT,2,SHORT TERM - 3 OF 5 COLUMNS IN USE",
    };
}

// Settings files: one record per line, every record but the bull/bear periods ends with a
// description item.

std::vector<std::string> fastSettingsLines() {
    return {
        "5,AVG_DAYS: BAR AVG UNIT IN DAYS (1 DAILYIZED  5 WEEKLYIZED  21 MONTHLYIZED)",
        "0,ROC_TOTAL: 1 = ROC_W AND RGR TOTAL OVER THE PERIOD  OTHER = BAR AVG",
        "0,MA_W_DATA: 1 = CUMM ROC DATA  OTHER = PRICE DATA",
        "0,QUIET: 0 = SHOW INDICATOR DETAIL LINES  OTHER = PROGRESS LINES ONLY",
        "1,1.5,BAR_CHECK: 1 = WARN ABOUT LOW/HIGH FAR OUTSIDE THE BODY  BODY MULTIPLIER",
        "1,DEFAULT RANK SORT TYPE (1 TO 15)",
        "0.5,1.0,0,MACD COLUMNS: FAST FACTOR (0 = FAST PERIODS BELOW)  MULTIPLIER  KIND (0 EWMA  "
        "1 EMA K)",
        "ATR,14,3.0,5,2,\"TRAILING STOP: TYPE (ATR SD HV FIX), PERIOD, MULTIPLIER, SMOOTHING, "
        "SWITCH DELAY\"",
        "3,TRAILING STOP: CLOSE SMOOTHING SMA PERIOD",
        "20,55,1,PRICE CHANNEL PERIODS A AND B  PRICE (1 HI/LO  0 CLOSE)",
        "12,HIGHEST/LOWEST CLOSE RANGE IN MONTHS OF 21 BARS",
        "0,0.5,DMI SMOOTHING (0 WILDER  1 EMA  2 SMA  3 EWMA)  EWMA MULTIPLIER",
        "0,0.5,RSI SMOOTHING (0 WILDER  1 EMA  2 SMA  3 EWMA)  EWMA MULTIPLIER",
        "10,20,50,100,150,200",
        "1.0,0,BULL/BEAR (LINE ABOVE) AND 4-200 AVERAGES: MULTIPLIER  KIND (0 EWMA  1 EMA K)",
        "4,10,20,30,50,100,150,200,4-200 MOVING AVERAGE PERIODS",
        "14,9,RSI PERIOD  SIGNAL LINE PERIOD",
        "12,26,1.0,1,MACD: FAST AND SLOW PERIOD  MULTIPLIER  KIND (1 EMA K  OTHER EWMA)",
        "50,AVERAGE VOLUME SMA PERIOD",
        "1,MFI FLOW (1 VOLUME x TYPICAL PRICE  2 TYPICAL PRICE  4 CLOSE CHANGE  OTHER VOLUME)",
        "0,2.0,DMI HIGH/LOW (1 LIMITED SHADOWS  2 CLOSE ONLY  OTHER NORMAL)  ATR(20) MULTIPLIER",
        "2,NUMBER OF COLUMNS",
        "10,25,MACD FAST PERIOD PER COLUMN (USED WHEN THE FAST FACTOR IS 0)",
        "9,9,SIGNAL LINE PERIOD PER COLUMN (RSI EFF ROC MFI DMI)",
        "0,0,0,0,RSI EFF ROC DMI: 1 = SHOW SIGNAL LINE  0 = INDICATOR LINE",
        "3,3,3,3,STOC PERIODS 2 AND 3 PER COLUMN",
        "20,1,0.78,0,5,1,COLUMN 1: PERIOD_BARS DAYS_PER_BAR MULTIPLIER MA_TYPE H_PERIOD SMOOTHING",
        "10,5,1.0,1,4,3,COLUMN 2: 10 WEEKLY BARS EMA (50 DAYS)",
    };
}

std::vector<std::string> fullSettingsLines() {
    return {
        "21,AVG_DAYS: BAR AVG UNIT IN DAYS (1 DAILYIZED  5 WEEKLYIZED  21 MONTHLYIZED)",
        "1,ROC_TOTAL: 1 = ROC_W AND RGR TOTAL OVER THE PERIOD  OTHER = BAR AVG",
        "1,MA_W_DATA: 1 = CUMM ROC DATA  OTHER = PRICE DATA",
        "1,QUIET: 0 = SHOW INDICATOR DETAIL LINES  OTHER = PROGRESS LINES ONLY",
        "0,2.0,BAR_CHECK: 1 = WARN ABOUT LOW/HIGH FAR OUTSIDE THE BODY  BODY MULTIPLIER",
        "12,DEFAULT RANK SORT TYPE (1 TO 15)",
        "0,1.0,1,MACD COLUMNS: FAST FACTOR (0 = FAST PERIODS BELOW)  MULTIPLIER  KIND (0 EWMA  1 "
        "EMA K)",
        "SD,20,2.5,10,3,TRAILING STOP: TYPE (ATR SD HV FIX)  PERIOD  MULTIPLIER  SMOOTHING  SWITCH "
        "DELAY",
        "5,TRAILING STOP: CLOSE SMOOTHING SMA PERIOD",
        "55,20,0,PRICE CHANNEL PERIODS A AND B  PRICE (1 HI/LO  0 CLOSE)",
        "24,HIGHEST/LOWEST CLOSE RANGE IN MONTHS OF 21 BARS",
        "1,1.0,DMI SMOOTHING (0 WILDER  1 EMA  2 SMA  3 EWMA)  EWMA MULTIPLIER",
        "3,0.78,RSI SMOOTHING (0 WILDER  1 EMA  2 SMA  3 EWMA)  EWMA MULTIPLIER",
        "5,10,21,63,126,252",
        "0.78,0,BULL/BEAR (LINE ABOVE) AND 4-200 AVERAGES: MULTIPLIER  KIND (0 EWMA  1 EMA K)",
        "5,10,20,30,50,100,150,200,\"4-200 MOVING AVERAGES: ONE WEEK, ONE MONTH AND LONGER\"",
        "21,7,RSI PERIOD  SIGNAL LINE PERIOD",
        "12,26,1.0,0,MACD: FAST AND SLOW PERIOD  MULTIPLIER  KIND (1 EMA K  OTHER EWMA)",
        "20,AVERAGE VOLUME SMA PERIOD",
        "4,MFI FLOW (1 VOLUME x TYPICAL PRICE  2 TYPICAL PRICE  4 CLOSE CHANGE  OTHER VOLUME)",
        "1,1.5,DMI HIGH/LOW (1 LIMITED SHADOWS  2 CLOSE ONLY  OTHER NORMAL)  ATR(20) MULTIPLIER",
        "6,NUMBER OF COLUMNS",
        "5,10,25,50,75,126,MACD FAST PERIOD PER COLUMN (USED WHEN THE FAST FACTOR IS 0)",
        "5,9,9,10,10,12,SIGNAL LINE PERIOD PER COLUMN (RSI EFF ROC MFI DMI)",
        "1,1,0,1,RSI EFF ROC DMI: 1 = SHOW SIGNAL LINE  0 = INDICATOR LINE",
        "3,3,3,3,5,3,5,3,5,5,5,5,STOC PERIODS 2 AND 3 PER COLUMN",
        "10,1,0.78,0,5,1,COLUMN 1: 10 DAYS EWMA",
        "20,1,1.0,1,5,2,COLUMN 2: 20 DAYS EMA",
        "10,5,0.78,0,4,3,COLUMN 3: 10 WEEKLY BARS EWMA (50 DAYS)",
        "20,5,1.0,1,4,5,COLUMN 4: 20 WEEKLY BARS EMA (100 DAYS)",
        "30,5,0.0,0,3,5,COLUMN 5: 30 WEEKLY BARS SMA (150 DAYS)",
        "12,21,0.0,2,3,10,COLUMN 6: 12 MONTHLY BARS SWMA (252 DAYS)",
    };
}

std::vector<std::string> partSettingsLines() {
    return {
        "1,AVG_DAYS: BAR AVG UNIT IN DAYS (1 DAILYIZED  5 WEEKLYIZED  21 MONTHLYIZED)",
        "0,ROC_TOTAL: 1 = ROC_W AND RGR TOTAL OVER THE PERIOD  OTHER = BAR AVG",
        "0,MA_W_DATA: 1 = CUMM ROC DATA  OTHER = PRICE DATA",
        "0,QUIET: 0 = SHOW INDICATOR DETAIL LINES  OTHER = PROGRESS LINES ONLY",
        "1,2.0,BAR_CHECK: 1 = WARN ABOUT LOW/HIGH FAR OUTSIDE THE BODY  BODY MULTIPLIER",
        "14,DEFAULT RANK SORT TYPE (1 TO 15)",
        "0.5,0.5,0,MACD COLUMNS: FAST FACTOR (0 = FAST PERIODS BELOW)  MULTIPLIER  KIND (0 EWMA  "
        "1 EMA K)",
        "FIX,8,1.0,3,0,TRAILING STOP: FIXED 8 PERCENT  MULTIPLIER UNUSED  SMOOTHING  SWITCH DELAY",
        "1,TRAILING STOP: CLOSE SMOOTHING SMA PERIOD",
        "10,20,1,PRICE CHANNEL PERIODS A AND B  PRICE (1 HI/LO  0 CLOSE)",
        "6,HIGHEST/LOWEST CLOSE RANGE IN MONTHS OF 21 BARS",
        "3,0.5,DMI SMOOTHING (0 WILDER  1 EMA  2 SMA  3 EWMA)  EWMA MULTIPLIER",
        "2,0.0,RSI SMOOTHING (0 WILDER  1 EMA  2 SMA  3 EWMA)  EWMA MULTIPLIER",
        "10,20,40,50,100,200",
        "1.0,1,BULL/BEAR (LINE ABOVE) AND 4-200 AVERAGES: MULTIPLIER  KIND (0 EWMA  1 EMA K)",
        "4,9,18,40,50,100,150,200,4-200 MOVING AVERAGE PERIODS",
        "14,9,RSI PERIOD  SIGNAL LINE PERIOD",
        "12,26,1.0,1,MACD: FAST AND SLOW PERIOD  MULTIPLIER  KIND (1 EMA K  OTHER EWMA)",
        "10,AVERAGE VOLUME SMA PERIOD",
        "2,MFI FLOW (1 VOLUME x TYPICAL PRICE  2 TYPICAL PRICE  4 CLOSE CHANGE  OTHER VOLUME)",
        "2,1.0,DMI HIGH/LOW (1 LIMITED SHADOWS  2 CLOSE ONLY  OTHER NORMAL)  ATR(20) MULTIPLIER",
        "5,NUMBER OF COLUMNS",
        "7,15,20,10,50,MACD FAST PERIOD PER COLUMN (USED WHEN THE FAST FACTOR IS 0)",
        "9,9,9,9,9,SIGNAL LINE PERIOD PER COLUMN (RSI EFF ROC MFI DMI)",
        "1,0,1,0,RSI EFF ROC DMI: 1 = SHOW SIGNAL LINE  0 = INDICATOR LINE",
        "3,3,3,3,3,3,3,3,3,3,STOC PERIODS 2 AND 3 PER COLUMN",
        "15,1,0.5,0,5,1,COLUMN 1: 15 DAYS EWMA WILDER",
        "30,1,1.0,1,5,2,COLUMN 2: 30 DAYS EMA",
        "8,5,0.0,2,4,3,COLUMN 3: 8 WEEKLY BARS SWMA (40 DAYS)",
        "0,1,0.78,0,5,1,COLUMN 4: PERIOD_BARS 0 ENDS THE LIST OF COLUMNS IN USE",
        // A column after the end of the list, with an empty description.
        "100,1,0.78,0,5,1,",
    };
}

std::vector<std::string> symbolListLines(const DataDirectory& directory) {
    std::vector<std::string> lines;
    for (const SymbolPlan& plan : directory.symbols) {
        lines.push_back(plan.symb + "," + listItem(plan.description) + "," +
                        listItem(plan.category));
    }
    return lines;
}

bool writeSample(const std::filesystem::path& root) {
    std::error_code error;
    std::vector<DataDirectory> directories = sampleDirectories();
    std::filesystem::create_directories(root / "OUT", error);
    for (const DataDirectory& directory : directories) {
        std::filesystem::create_directories(root / directory.directory, error);
    }
    if (error) {
        std::cerr << "make_example: cannot create directories under " << root.string() << "\n";
        return false;
    }

    // Report files in OUT are never committed; the empty file keeps the directory.
    bool ok = writeRaw(root / "OUT" / ".keep", "");
    // The files keep their carriage returns in the repository.
    ok = writeRaw(root / ".gitattributes", "* -text\n") && ok;
    ok = writeLines(root / "SYMDIR.DAT", symdirLines(directories)) && ok;
    ok = writeLines(root / "INDSETMN.DAT", catalogLines()) && ok;
    ok = writeLines(root / "INDFAST.DAT", fastSettingsLines()) && ok;
    ok = writeLines(root / "INDFULL.DAT", fullSettingsLines()) && ok;
    ok = writeLines(root / "INDPART.DAT", partSettingsLines()) && ok;

    int day_count = 0;
    for (const DataDirectory& directory : directories) {
        for (const SymbolPlan& plan : directory.symbols) {
            day_count = std::max(day_count, plan.bars + plan.end_gap);
        }
    }
    std::vector<CivilDate> days = tradingDays(day_count);

    for (const DataDirectory& directory : directories) {
        ok = writeLines(root / directory.list_file, symbolListLines(directory)) && ok;
        for (const SymbolPlan& plan : directory.symbols) {
            if (plan.bars == 0) continue;
            std::vector<std::string> lines;
            for (const Bar& bar : simulatePrices(plan, days)) {
                lines.push_back(priceLine(bar, plan.padded_dates));
            }
            ok = writeLines(root / directory.directory / (plan.symb + ".CSV"), lines) && ok;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = readCommandLine(argc, argv, {}, {}, 1);
    if (line.action == CommandLine::Action::run && line.operands.empty())
        return refuseUsage("make_example", "no output folder given");
    int status = answerCommandLine(line, "make_example", PROGRAM_VERSION, kUsage);
    if (status >= 0) return status;
    return writeSample(line.operands[0]) ? kExitFinished : kExitFailure;
}
