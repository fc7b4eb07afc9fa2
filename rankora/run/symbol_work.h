// The work on one symbol of the list in two steps: computing it apart from the run (its
// price file read, its values put into tables of one symbol, the console lines kept when
// they are not written at once), and storing it into the run in the order of the list.
// Computing touches nothing the symbols share; storing does what the one symbol's run does
// to the run: the console lines, its row of the tables, the newest date, the column tallies,
// the categories not included and any setting the symbol's run changed.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar.h"
#include "common/text_out.h"
#include "platform/console.h"
#include "rankora/input/price_file.h"
#include "rankora/run/open_guard.h"
#include "rankora/run/program_flow.h"
#include "rankora/run/settings_file.h"

// A console that keeps what is written to it, to be written to the real one later. It has
// no keys and nobody watches it: the program's thread takes the keys, and the pace is kept
// only where the symbols are computed on that thread.
class KeptConsole : public platform::Console {
  public:
    void clearScreen() override;
    void write(const std::string& text) override;
    void setColour(platform::Colour colour) override;
    void bell() override;
    std::optional<std::string> readLine() override { return std::nullopt; }
    int pollKey() override { return -1; }
    void discardKeys() override {}
    bool watched() const override { return false; }

    // Writes everything kept to `to`, in the order written, and forgets it.
    void replay(platform::Console& to);
    void clear();

  private:
    enum class Kind { text, colour, bell, clear };
    struct Effect {
        Kind kind;
        platform::Colour colour;
        std::string text;
    };
    std::vector<Effect> effects_;
};

// The symbol list's record with its texts upper-cased as the run keeps them.
SymbolRecord upperCaseRecord(const SymbolRecord& record);

struct SymbolWork {
    SymbolRecord record;  // upper-cased
    int open_error = 0;   // the price file did not open
    PriceFault fault;     // the price file is not ranked
    std::exception_ptr failure;
    // The settings in force, as the symbol's run left them; the tallies count this symbol.
    IndicatorSettings settings;
    bool settings_changed = false;  // a setting other than a tally changed
    RunTables row;                  // the symbol in slot 1
    PriceHistory history;
    float last_date = 0;
    int16_t last_column = 0;  // the column the loop ended at
    // With a kept console: the console column the lines were formed from and ended at.
    KeptConsole kept;
    bool lines_kept = false;
    int start_column = 0, end_column = 0;
    // The dates when read on a thread of its own.
    DatePartsTrace dates;
    // Buffers of the file read, kept for the next symbol.
    std::string text;
    std::vector<std::string_view> lines;
};

// Computes the symbol of work.record with the settings in force (copied), its lines written to
// `out`. With `traced` the dates are traced (a thread of its own). Every failure is kept in
// work.failure, never thrown.
void computeSymbol(ConsoleOut& out, SymbolWork& work, const RunState& state,
                   const IndicatorSettings& in_force, bool traced);

// The same with the console lines kept in work.kept, formed from the console column `column`.
void computeSymbolKept(SymbolWork& work, const RunState& state, const IndicatorSettings& in_force,
                       int column, bool traced);

// Stores a computed symbol into the run at slot state.sym: the kept lines written to `out`
// (none when they were written at once), a file that did not open told of, a failure thrown
// again, the values stored and the slot advanced.
void storeSymbol(ConsoleOut& out, Run& run, SymbolWork& work);
