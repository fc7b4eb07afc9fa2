// Whole runs made once with the plain kernel forms and once with the fast ones, on generated
// histories and settings: every table value, the console text, the report, the export and the
// page must come out with the same bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/calendar.h"
#include "platform/console.h"
#include "rankora/indicators/kernel_form.h"
#include "rankora/run/program_flow.h"
#include "rankora/run/settings_file.h"
#include "tests/support/temp_dir.h"

namespace {

// The bits of a value, so that -0 and 0 or two NaNs of different payload differ.
template <class T>
std::string bitsOf(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::ostringstream text;
    for (unsigned char b : bytes)
        text << int(b) << ".";
    return text.str();
}

#define FIELD(record, name) text << #name << "=" << bitsOf(record.name) << " "

// Every value of the run tables and of the settings after the run, as bits.
std::string tableBits(const Run& run) {
    std::ostringstream text;
    const RunTables& t = run.tables;
    for (int sym = 0; sym < t.cells.rows; ++sym) {
        for (int col = 0; col < t.cells.columns; ++col) {
            const CellResults& c = t.cells.at(sym, col);
            text << "cell " << sym << "," << col << ": ";
            FIELD(c, roc_w);
            FIELD(c, ma_w);
            FIELD(c, ma_w_cross);
            FIELD(c, ma_w_cross_signed);
            FIELD(c, trend_dir);
            FIELD(c, rgr);
            FIELD(c, rgr_rf);
            FIELD(c, rgr_sd);
            FIELD(c, macd_col);
            FIELD(c, macd_col_dir);
            FIELD(c, macd_cross);
            FIELD(c, macd_cross_signed);
            FIELD(c, eff);
            FIELD(c, eff_diff);
            FIELD(c, dmi);
            FIELD(c, dmi_diff);
            FIELD(c, rsi_col);
            FIELD(c, rsi_col_diff);
            FIELD(c, roc);
            FIELD(c, roc_diff);
            FIELD(c, stoc);
            FIELD(c, stoc_diff);
            FIELD(c, mfi);
            FIELD(c, mfi_diff);
            FIELD(c, channel_state_col);
            text << "\n";
        }
        for (int k = 1; k <= t.cells.columns + 2; ++k)
            text << "text " << k << "=" << t.symbol_text.at(sym, k) << " ";
        const SymbolResults& s = t.symbols[sym];
        text << "symbol " << sym << ": ";
        FIELD(s, range_bars);
        FIELD(s, hh_pct);
        FIELD(s, ll_pct);
        FIELD(s, range_pos);
        FIELD(s, bars_since_hh);
        FIELD(s, bars_since_ll);
        FIELD(s, hh_date);
        FIELD(s, ll_date);
        for (int k = 1; k <= 8; ++k)
            text << "ma_pct" << k << "=" << bitsOf(s.ma_pct[k]) << " ";
        for (int k = 1; k <= 6; ++k)
            text << "bb" << k << "=" << bitsOf(s.bb_pct[k]) << "," << bitsOf(s.bb_pct_prev[k])
                 << " ";
        FIELD(s, last_close);
        FIELD(s, roc_1);
        FIELD(s, roc_3);
        FIELD(s, rsi_signal);
        FIELD(s, rsi_diff);
        FIELD(s, macd_pct);
        FIELD(s, macd_dir);
        FIELD(s, last_volume);
        FIELD(s, avg_volume);
        FIELD(s, channel_state_a);
        FIELD(s, channel_state_b);
        text << "ts_side=" << s.ts_side << " ";
        FIELD(s, ts_bars);
        FIELD(s, ts_turn_bars);
        FIELD(s, ts_total);
        FIELD(s, ts_stop);
        FIELD(s, ts_delta);
        FIELD(s, ts_run_pct);
        FIELD(s, sort_key);
        FIELD(s, sort_index);
        text << "last date=" << bitsOf(t.sym_last_date[sym]) << "\n";
    }
    for (int col = 0; col <= run.settings.column_count; ++col) {
        const ColumnSpec& c = run.settings.columns[col];
        text << "column " << col << ": ";
        FIELD(c, period_bars);
        FIELD(c, days_per_bar);
        FIELD(c, h_period);
        FIELD(c, smoothing);
        FIELD(c, macd_fast_period);
        FIELD(c, signal_period);
        FIELD(c, stoc_period_2);
        FIELD(c, stoc_period_3);
        FIELD(c, buy_count);
        FIELD(c, sell_count);
        FIELD(c, excluded_count);
        text << "\n";
    }
    const IndicatorSettings& g = run.settings;
    FIELD(g, ts_close_smoothing);
    FIELD(g, ts_vol_smoothing);
    FIELD(g, rsi_period);
    FIELD(g, rsi_signal_period);
    FIELD(g, macd_period_a);
    FIELD(g, macd_period_b);
    FIELD(g, volume_period);
    FIELD(g, channel_period_a);
    FIELD(g, channel_period_b);
    for (int k = 1; k <= 8; ++k)
        text << "ma_period" << k << "=" << g.ma_periods[k] << " ";
    for (int k = 1; k <= 6; ++k)
        text << "bb_period" << k << "=" << g.bb_periods[k] << " ";
    text << "\n";
    for (int i = 0; i <= run.history.bar_capacity; ++i)
        text << bitsOf(run.history.atr_ratio[i]) << bitsOf(run.history.ts_close[i]) << " ";
    return text.str();
}

#undef FIELD

// A price file of one generated kind.
enum class Shape { walk, close_only, flat, zero_closes, short_walk };

std::string priceFile(std::mt19937& random, Shape shape, int bars) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::ostringstream text;
    double price = 5 + 95 * unit(random);
    int year = 1990, month = 1, day = 1;
    for (int i = 0; i < bars; ++i) {
        double open = price;
        if (shape != Shape::flat) price *= 1 + 0.05 * (unit(random) - 0.5);
        if (price < 0.2) price = 0.2;
        double high = std::max(open, price) * (1 + 0.02 * unit(random));
        double low = std::min(open, price) * (1 - 0.02 * unit(random));
        if (shape == Shape::close_only || shape == Shape::flat) open = high = low = price;
        double close = price;
        if (shape == Shape::zero_closes && unit(random) < 0.05) close = 0;
        // Both separators and one-digit months and days occur.
        text << month << (i % 3 == 0 ? "-" : "/") << day << "/" << year << "," << open << ","
             << high << "," << low << "," << close << "," << int(1000 + 90000 * unit(random))
             << "\r\n";
        if (++day > 28) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return text.str();
}

// Windows made long: every column's period in days (0: random), the stochastic periods 2
// and 3 (0: random) and the trailing-stop line (empty: random), with the number of columns.
struct LongWindows {
    int column_days = 0;
    int stoc_period = 0;
    std::string stop;
    int columns = 3;  // more than four columns chain their grouped bars in several groups
};

// The trailing-stop settings: type, period, multiplier, smoothing and switch delay.
std::string stopLine(std::mt19937& random, const LongWindows& windows) {
    if (!windows.stop.empty()) return windows.stop;
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const char* const types[] = {"ATR", "SD", "HV", "FIX"};
    const char* const periods[] = {"5", "14", "20"};
    const char* const multipliers[] = {"1.5", "2.5", "3"};
    std::ostringstream line;
    line << types[pick(0, 3)] << "," << periods[pick(0, 2)] << "," << multipliers[pick(0, 2)] << ","
         << pick(1, 10) << "," << pick(0, 3);
    return line.str();
}

// A settings file of random values, `columns` columns. Unusual settings add periods of 0 and
// below, kinds without an average and multipliers that make alternating weights.
std::string settingsText(std::mt19937& random, int columns, bool unusual = false,
                         const LongWindows& windows = {}) {
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto from = [&](std::vector<const char*> texts) {
        return texts[size_t(pick(0, int(texts.size()) - 1))];
    };
    std::ostringstream s;
    s << from({"1", "5", "21"}) << ",AVG DAYS\r\n"
      << pick(0, 1) << ",ROC TOTAL\r\n"
      << pick(0, 1) << ",MA_W DATA\r\n"
      << pick(0, 1) << ",QUIET\r\n"
      << pick(0, 1) << "," << from({"1.5", "2", "3"}) << ",BAR CHECK\r\n"
      << pick(1, 15) << ",SORT TYPE\r\n"
      << from({"0", "0.5"}) << "," << from({"1", "0.78", "1.5"}) << "," << pick(0, 1)
      << ",MACD COLUMNS\r\n"
      << stopLine(random, windows) << ",TRAILING STOP\r\n"
      << pick(0, 8) << ",TS CLOSE SMOOTHING\r\n"
      << pick(5, 60) << "," << pick(5, 60) << "," << pick(0, 1) << ",CHANNELS\r\n"
      << pick(0, 24) << ",RANGE MONTHS\r\n"
      << pick(0, 3) << "," << from({"0.5", "1", "0.78"}) << ",DMI\r\n"
      << pick(0, 3) << "," << from({"0.5", "1", "0.78"}) << ",RSI\r\n"
      << "5,10,21,63,126,252\r\n"
      << from({"0.78", "1", "0.5"}) << "," << pick(0, 1) << ",BULL BEAR\r\n"
      << "4,8,16,25,50,100,150,200,4-200\r\n"
      << pick(5, 30) << "," << pick(1, 12) << ",RSI PERIODS\r\n"
      << pick(10, 40) << "," << pick(3, 15) << "," << from({"1", "0.78"}) << "," << pick(0, 1)
      << ",MACD\r\n"
      << pick(1, 60) << ",VOLUME\r\n"
      << from({"1", "2", "3", "4"}) << ",MFI\r\n"
      << pick(0, 2) << "," << from({"0", "1.5", "2"}) << ",HILO\r\n"
      << columns << ",COLUMNS\r\n";
    for (int c = 0; c < columns; ++c)
        s << pick(1, 30) << ",";
    s << "MACD FAST\r\n";
    for (int c = 0; c < columns; ++c)
        s << pick(1, 12) << ",";
    s << "SIGNAL\r\n"
      << pick(0, 1) << "," << pick(0, 1) << "," << pick(0, 1) << "," << pick(0, 1)
      << ",USE SIGNAL LINE\r\n";
    for (int c = 0; c < columns; ++c) {
        if (windows.stoc_period != 0)
            s << windows.stoc_period + pick(0, 9) << "," << windows.stoc_period + pick(0, 9) << ",";
        else if (unusual)  // periods below 1, which the stochastic raises in the column
            s << pick(-1, 3) << "," << pick(-1, 3) << ",";
        else
            s << pick(1, 5) << "," << pick(1, 5) << ",";
    }
    s << "STOC\r\n";
    for (int c = 0; c < columns; ++c) {
        if (windows.column_days != 0) {
            // Days and grouped bars of a long column, every averaging kind.
            int dpb = pick(0, 1) == 0 ? 1 : 5;
            s << (windows.column_days + pick(0, 40)) / dpb << "," << dpb << ","
              << from({"0", "0.78", "1", "1.5"}) << "," << pick(0, 2) << "," << pick(0, 12) << ","
              << pick(0, 12) << ",COLUMN " << c + 1 << "\r\n";
            continue;
        }
        if (unusual) {
            s << (c == 0 ? pick(-2, 40) : pick(-2, 8)) << "," << from({"0", "1", "2", "-1", "5"})
              << "," << from({"0", "1", "2.5", "-0.5", "3"}) << "," << pick(-1, 3) << ","
              << pick(-2, 12) << "," << pick(-2, 12) << ",COLUMN " << c + 1 << "\r\n";
            continue;
        }
        s << pick(1, 40) << "," << from({"1", "1", "2", "5", "21"}) << ","
          << from({"0", "0.5", "0.78", "1", "1.5", "2"}) << "," << pick(0, 2) << "," << pick(0, 12)
          << "," << pick(0, 12) << ",COLUMN " << c + 1 << "\r\n";
    }
    return s.str();
}

struct Outcome {
    std::string console;
    std::string report;
    std::string export_text;
    std::string page;
    std::string tables;
    std::string error;
    bool written_back = false;  // the run changed a setting other than a tally
};

void clearTallies(IndicatorSettings& settings) {
    for (ColumnSpec& column : settings.columns.items)
        column.buy_count = column.sell_count = column.excluded_count = 0;
}

Outcome runWith(KernelForm form, int jobs = 1, bool page = true) {
    setKernelForm(form);
    resetDateParts();
    std::filesystem::remove_all("OUT");
    std::filesystem::create_directory("OUT");
    platform::ScriptedConsole console(std::vector<std::string>(12, ""));
    console.mark_effects = true;
    ConsoleOut out{&console};
    ProgramMemory memory;
    memory.export_csv = true;
    memory.html_page = page;
    memory.jobs = jobs;
    Run run;
    Outcome outcome;
    try {
        runOnce(out, memory, run);
    } catch (const FatalError& error) {
        outcome.error = std::to_string(error.number) + " " + error.detail;
    }
    setKernelForm(KernelForm::fast);
    outcome.console = console.output;
    for (const auto& entry : std::filesystem::directory_iterator("OUT")) {
        std::string name = entry.path().filename().string();
        std::string extension = entry.path().extension().string();
        std::string& into = extension == ".csv"    ? outcome.export_text
                            : extension == ".html" ? outcome.page
                                                   : outcome.report;
        into += name + "\n" + readFile("OUT/" + name);
    }
    try {
        outcome.tables = tableBits(run);
    } catch (const FatalError&) {
        outcome.tables = "a run that ended before its tables were sized";
    }
    IndicatorSettings as_read;
    RunTables tables;
    readSettingsFile(run.state.settings_file, as_read, tables, run.state.symbol_count);
    clearTallies(as_read);
    clearTallies(run.settings);
    outcome.written_back = !(as_read == run.settings);
    return outcome;
}

// Writes one working directory: a symbol list of every shape of history, and the settings.
// Long windows come with long histories.
void writeCase(std::mt19937& random, int columns, bool unusual = false,
               const LongWindows* windows = nullptr) {
    writeFile("SYMDIR.DAT", "1\r\nDATA,LIST.TXT,GENERATED\r\nX,X,EXIT\r\n");
    writeFile("INDSETMN.DAT", "1\r\nIND.DAT,1,GENERATED\r\n");
    writeFile("IND.DAT", settingsText(random, columns, unusual,
                                      windows == nullptr ? LongWindows{} : *windows));
    std::string list;
    const Shape shapes[] = {Shape::walk,        Shape::close_only, Shape::flat,
                            Shape::zero_closes, Shape::short_walk, Shape::walk};
    int s = 0;
    for (Shape shape : shapes) {
        int bars = shape == Shape::short_walk ? std::uniform_int_distribution<int>(1, 60)(random)
                   : windows != nullptr ? std::uniform_int_distribution<int>(1500, 3200)(random)
                                        : std::uniform_int_distribution<int>(100, 2200)(random);
        std::string symb(1, 'S');
        symb += std::to_string(s++);
        writeFile("DATA/" + symb + ".CSV", priceFile(random, shape, bars));
        list += symb + ",SYMBOL " + symb + "," + (s % 4 == 0 ? "OUT-" : "GEN") + "\r\n";
    }
    writeFile("LIST.TXT", list);
}

void expectSameOutcome(const Outcome& plain, const Outcome& fast) {
    EXPECT_EQ(plain.error, fast.error);
    EXPECT_EQ(plain.console, fast.console);
    EXPECT_EQ(plain.report, fast.report);
    EXPECT_EQ(plain.export_text, fast.export_text);
    EXPECT_TRUE(plain.page == fast.page) << "the pages differ";
    EXPECT_EQ(plain.tables, fast.tables);
}

// A generated case of `columns` columns run in both forms: a report, and the same bits.
void expectGeneratedCaseAlike(std::mt19937& random, int columns) {
    TempDir dir;
    writeCase(random, columns);
    Outcome plain = runWith(KernelForm::plain);
    Outcome fast = runWith(KernelForm::fast);
    EXPECT_FALSE(plain.report.empty()) << plain.error << plain.console;
    expectSameOutcome(plain, fast);
}

TEST(KernelForms, GeneratedRunsGiveTheSameBits) {
    std::mt19937 random(20261123);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        expectGeneratedCaseAlike(random, 1 + round % 4);
    }
}

// More columns than the averages of one symbol are carried side by side in one group: the DMI
// chains of many distinct periods, in several groups.
TEST(KernelForms, ManyColumnsGiveTheSameBits) {
    std::mt19937 random(808);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        expectGeneratedCaseAlike(random, round % 2 == 0 ? 6 : 13);
    }
}

// Columns that repeat another's period and grouping, with stochastic periods below 1 that the
// kernel raises in the column: each column gives the results, and keeps the periods, it would
// give computed on its own.
TEST(KernelForms, ColumnsThatRepeatAPeriodGiveTheSameBits) {
    std::mt19937 random(2512);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        writeCase(random, 4);
        std::vector<std::string> lines;
        std::istringstream text(readFile("IND.DAT"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        ASSERT_GE(lines.size(), 5u);
        // The last four lines are the column records: the second and third take the first's
        // values under their own names; the fourth keeps its own.
        // values over 20 days (four bars of five), which every history but the shortest holds.
        const size_t first = lines.size() - 4;
        std::string values = lines[first].substr(0, lines[first].rfind(','));
        values = "4,5" + values.substr(values.find(',', values.find(',') + 1));
        for (size_t k = first; k <= first + 2; ++k)
            lines[k] = values + lines[k].substr(lines[k].rfind(','));
        std::string settings;
        for (const std::string& line : lines) {
            const bool stoc = line.size() > 5 && line.compare(line.size() - 5, 5, "STOC\r") == 0;
            settings += (stoc ? std::string("0,-1,0,-1,0,-1,2,3,STOC\r") : line) + "\n";
        }
        writeFile("IND.DAT", settings);
        // One symbol: what its columns wrote back is what the run ends with.
        const std::string list = readFile("LIST.TXT");
        writeFile("LIST.TXT", list.substr(0, list.find('\n') + 1));
        Outcome plain = runWith(KernelForm::plain);
        Outcome fast = runWith(KernelForm::fast);
        EXPECT_FALSE(plain.report.empty()) << plain.error << plain.console;
        expectSameOutcome(plain, fast);
    }
}

TEST(KernelForms, UnusualSettingsGiveTheSameBitsOrTheSameError) {
    std::mt19937 random(4711);
    int with_report = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        writeCase(random, 1 + round % 3, true);
        Outcome plain = runWith(KernelForm::plain);
        Outcome fast = runWith(KernelForm::fast);
        if (!plain.report.empty()) ++with_report;
        expectSameOutcome(plain, fast);
    }
    EXPECT_GT(with_report, 0) << "some of the runs get as far as the report";
}

TEST(KernelForms, TheBundledSampleRunsGiveTheSameBits) {
    TempDir dir;
    std::filesystem::copy(std::string(SOURCE_DIR) + "/example", ".",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    Outcome plain = runWith(KernelForm::plain);
    Outcome fast = runWith(KernelForm::fast);
    EXPECT_FALSE(plain.report.empty()) << plain.error;
    expectSameOutcome(plain, fast);
}

// The settings whose cost could grow with the length of a window, each long against the
// histories: every column's period, the stochastic periods 2 and 3, the trailing stops'
// windows (the ATR stop takes the HV path for the symbols of closing prices only).
TEST(KernelForms, LongWindowsGiveTheSameBits) {
    const LongWindows cases[] = {
        {1400, 0, ""},
        {0, 900, ""},
        {0, 0, "HV,1000,2.5,5,2"},
        {0, 0, "ATR,1000,2.5,5,2"},
        {0, 0, "SD,1000,2.5,5,2"},
        {1400, 0, "", 8},
        {0, 0, "", 9},
    };
    std::mt19937 random(5000);
    for (const LongWindows& windows : cases) {
        SCOPED_TRACE("columns " + std::to_string(windows.column_days) + " stochastic " +
                     std::to_string(windows.stoc_period) + " stop " + windows.stop + ", " +
                     std::to_string(windows.columns) + " columns");
        TempDir dir;
        writeCase(random, windows.columns, false, &windows);
        Outcome plain = runWith(KernelForm::plain);
        Outcome fast = runWith(KernelForm::fast);
        EXPECT_FALSE(plain.report.empty()) << plain.error << plain.console;
        expectSameOutcome(plain, fast);
    }
}

// A number of a price line written another way than the usual one, or as it is.
std::string otherForm(std::mt19937& random, const std::string& plain) {
    const std::string forms[] = {"+", " ", "e", "D", "15", "20", "00", ".", "-", "end"};
    const std::string& form = forms[std::uniform_int_distribution<size_t>(0, 9)(random)];
    const bool has_point = plain.find('.') != std::string::npos;
    if (form == "+") return "+" + plain;
    if (form == " ") return " " + plain + "  ";
    if (form == "e" || form == "D") {
        std::ostringstream text;
        text << std::scientific << std::stod(plain);
        std::string written = text.str();
        if (form == "D") written[written.find('e')] = 'D';
        return written;
    }
    if (form == "15" || form == "20") {  // 15 digits are read directly, 16 and more are not
        std::string digits = has_point ? plain : plain + ".";
        size_t count = 0;
        for (char c : digits)
            count += c >= '0' && c <= '9';
        size_t wanted = form == "15" ? 15 : 16 + count % 5;
        if (count < wanted) digits.append(wanted - count, form == "15" ? '0' : '3');
        return digits;
    }
    if (form == "00") return "00" + plain;
    if (form == ".")
        return plain.rfind("0.", 0) == 0 ? plain.substr(1) : plain + (has_point ? "" : ".");
    if (form == "-") return "-0";
    if (form == "end") return plain + "1e";  // not an exponent: text after the number
    return plain;
}

// The price file with a third of its lines written in the other forms a file may hold: a
// number in another form, a field left empty, a seventh field or the volume missing, a date
// without its year (which then is the year of the date read before).
std::string withOtherForms(std::mt19937& random, const std::string& text) {
    std::uniform_int_distribution<int> pick(0, 31);
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line(text, at, end - at - 1);  // without its CR LF
        at = end + 1;
        int choice = pick(random);
        if (choice >= 30) {
            size_t comma = line.find(',');
            size_t year = line.substr(0, comma).find_last_of("-/");
            result += line.substr(0, year) + line.substr(comma) + "\r\n";
            continue;
        }
        if (choice >= 10) {
            result += line + "\r\n";
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');)
            fields.push_back(field);
        size_t k = 1 + size_t(choice % 5);
        if (choice == 0)
            fields[k] = "";
        else if (choice == 1)
            fields.push_back("X");
        else if (choice == 2)
            fields.pop_back();
        else
            fields[k] = otherForm(random, fields[k]);
        for (size_t f = 0; f < fields.size(); ++f)
            result += (f == 0 ? "" : ",") + fields[f];
        result += choice == 3 ? "\n" : "\r\n";
    }
    return result;
}

// The price file's lines (CR LF ended), and one of them changed.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);)
        lines.push_back(line.substr(0, line.size() - 1));
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Price files of some kilobytes whose last lines alone do not tell the pre-scan their newest
// day: a file that ends in blank lines, one whose last line holds text, one whose last line
// is dated before the long line before it (with an earlier fault), one with a blank line
// before its last line. The newest of them ends after every other file.
void addFileEnds(std::mt19937& random) {
    std::vector<std::string> lines = linesOf(priceFile(random, Shape::walk, 400));
    lines.back() = "1/5/2031,9,10,8,9,100";
    writeFile("DATA/BLANKEND.CSV", joined(lines) + std::string(1500, ' ') + "\r\n" +
                                       std::string(3000, ' ') + "\r\n  \r\n");
    lines = linesOf(priceFile(random, Shape::walk, 300));
    lines.back() = lines.back().substr(0, lines.back().rfind(',')) + ",N/A";
    writeFile("DATA/TEXTEND.CSV", joined(lines));
    lines = linesOf(priceFile(random, Shape::walk, 300));
    std::swap(lines[40], lines[41]);
    lines.back() = lines[lines.size() - 3];
    lines[lines.size() - 2] += std::string(4100, ' ');  // the line before starts far back
    writeFile("DATA/ORDEREND.CSV", joined(lines));
    lines = linesOf(priceFile(random, Shape::walk, 300));
    lines.insert(lines.end() - 1, "   ");
    writeFile("DATA/GAPEND.CSV", joined(lines));
    std::string list = readFile("LIST.TXT");
    list += "BLANKEND,BLANK END,GEN\r\nTEXTEND,TEXT END,GEN\r\nORDEREND,ORDER END,GEN\r\n";
    list += "GAPEND,GAP END,GEN\r\n";
    writeFile("LIST.TXT", list);
}

// The usual price line is read in one pass, any other field by field; the pre-scan reads the
// end of a file alone unless it cannot tell the newest day from there. Both give the bits of
// the plain forms, which read every field alone and every file whole; so does the fatal error
// of a last line with too many fields.
TEST(KernelForms, EveryFormOfPriceLineGivesTheSameBits) {
    std::mt19937 random(2412);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        writeCase(random, 1 + round % 3);
        for (int s = 0; s < 6; ++s) {
            std::string name = "DATA/S" + std::to_string(s) + ".CSV";
            writeFile(name, withOtherForms(random, readFile(name)));
        }
        addFileEnds(random);
        if (round == 5) {
            std::vector<std::string> lines = linesOf(readFile("DATA/GAPEND.CSV"));
            lines.back() += ",1,2,3,4,5";
            writeFile("DATA/GAPEND.CSV", joined(lines));
        }
        Outcome plain = runWith(KernelForm::plain);
        Outcome fast = runWith(KernelForm::fast);
        if (round < 5) {
            EXPECT_FALSE(plain.report.empty()) << plain.error << plain.console;
            EXPECT_NE(plain.report.find("2031"), std::string::npos) << "the newest day";
        } else {
            EXPECT_EQ(plain.error.rfind("9 PRICE FILE GAPEND.CSV LINE 301", 0), 0u) << plain.error;
        }
        expectSameOutcome(plain, fast);
        expectSameOutcome(plain, runWith(KernelForm::fast, 3));  // the pre-scan's threads too
    }
}

// Without a page the trailing stop forms the exact stop at the last bar only: every other bar's
// tests are decided from bounds on the stop, the last bars' too.
TEST(KernelForms, RunsWithoutAPageGiveTheSameBits) {
    const LongWindows cases[] = {
        {0, 0, "HV,20,2.5,1,0"}, {0, 0, "SD,20,2.5,10,3"}, {0, 0, "HV,300,3,5,1"},
        {0, 0, "ATR,100,2,3,0"}, {0, 0, "SD,5,1.5,2,2"},   {0, 0, "HV,1000,2.5,5,2"},
    };
    std::mt19937 random(777);
    for (int round = 0; round < 3; ++round) {
        for (const LongWindows& windows : cases) {
            SCOPED_TRACE("stop " + windows.stop + " round " + std::to_string(round));
            TempDir dir;
            writeCase(random, 1, false, &windows);
            Outcome plain = runWith(KernelForm::plain, 1, false);
            Outcome fast = runWith(KernelForm::fast, 1, false);
            EXPECT_FALSE(plain.report.empty()) << plain.error << plain.console;
            expectSameOutcome(plain, fast);
        }
    }
}

// The price file with the year left out of every date (M/D or M-D).
std::string withoutYears(const std::string& text) {
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        size_t comma = text.find(',', at);
        size_t end = text.find('\n', at) + 1;
        size_t year = text.find_last_of("-/", comma);
        result.append(text, at, year - at);
        result.append(text, comma, end - comma);
        at = end;
    }
    return result;
}

// Adds, one after the other, a price file that ends in 2040 and one whose dates have no
// year (less than a year of lines, so that they stay in order): they take the year of the
// date before, the newest one for the pre-scan.
void addYearlessDates(std::mt19937& random) {
    writeFile("DATA/FUT.CSV", "1/1/2040,9,10,8,9,100\r\n1/2/2040,9,10,8,9.5,100\r\n");
    writeFile("DATA/YF.CSV", withoutYears(priceFile(random, Shape::walk, 300)));
    std::string list = readFile("LIST.TXT");
    size_t middle = list.find("\r\n", list.size() / 2) + 2;
    std::string changed(list, 0, middle);
    changed += "FUT,ENDS LATE,GEN\r\nYF,WITHOUT YEARS,GEN\r\n";
    changed.append(list, middle);
    writeFile("LIST.TXT", changed);
}

// Symbols computed by several threads give the bits of the plain forms computed one after the
// other, whatever the symbols do to what comes after them: a short history that lowers a
// signal period for every later symbol, the tallies, the categories left out, a date that takes
// its year from the date before.
TEST(KernelForms, EveryJobCountGivesTheSameBits) {
    std::mt19937 random(31337);
    int lowered = 0;
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        LongWindows windows{600, 0, "HV,300,2.5,5,2"};
        writeCase(random, 1 + round % 4, round % 3 == 1, round % 3 == 2 ? &windows : nullptr);
        if (round % 3 == 0) addYearlessDates(random);
        Outcome plain = runWith(KernelForm::plain, 1);
        if (plain.written_back) ++lowered;
        for (int jobs : {2, 3, 8}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs));
            expectSameOutcome(plain, runWith(KernelForm::fast, jobs));
        }
    }
    EXPECT_GT(lowered, 0) << "some of the runs lower a setting for the symbols after";
}

}  // namespace
