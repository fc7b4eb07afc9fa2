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

// A settings file of random values, `columns` columns. Unusual settings add periods of 0 and
// below, kinds without an average and multipliers that make alternating weights.
std::string settingsText(std::mt19937& random, int columns, bool unusual = false) {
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
      << from({"ATR", "SD", "HV", "FIX"}) << "," << from({"5", "14", "20"}) << ","
      << from({"1.5", "2.5", "3"}) << "," << pick(1, 10) << "," << pick(0, 3)
      << ",TRAILING STOP\r\n"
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
    for (int c = 0; c < columns; ++c)
        s << pick(1, 5) << "," << pick(1, 5) << ",";
    s << "STOC\r\n";
    for (int c = 0; c < columns; ++c) {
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
};

Outcome runWith(KernelForm form) {
    setKernelForm(form);
    resetDateParts();
    std::filesystem::remove_all("OUT");
    std::filesystem::create_directory("OUT");
    platform::ScriptedConsole console(std::vector<std::string>(12, ""));
    console.mark_effects = true;
    ConsoleOut out{&console};
    ProgramMemory memory;
    memory.export_csv = true;
    memory.html_page = true;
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
    outcome.tables = tableBits(run);
    return outcome;
}

// Writes one working directory: a symbol list of every shape of history, and the settings.
void writeCase(std::mt19937& random, int columns, bool unusual = false) {
    writeFile("SYMDIR.DAT", "1\r\nDATA,LIST.TXT,GENERATED\r\nX,X,EXIT\r\n");
    writeFile("INDSETMN.DAT", "1\r\nIND.DAT,1,GENERATED\r\n");
    writeFile("IND.DAT", settingsText(random, columns, unusual));
    std::string list;
    const Shape shapes[] = {Shape::walk,        Shape::close_only, Shape::flat,
                            Shape::zero_closes, Shape::short_walk, Shape::walk};
    int s = 0;
    for (Shape shape : shapes) {
        int bars = shape == Shape::short_walk
                       ? std::uniform_int_distribution<int>(1, 60)(random)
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

TEST(KernelForms, GeneratedRunsGiveTheSameBits) {
    std::mt19937 random(20261123);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        writeCase(random, 1 + round % 4);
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

}  // namespace
