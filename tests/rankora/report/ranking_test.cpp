/*
 * Checks that ranking puts the symbol slots in falling order of a key chosen by sort type and
 * column. Each test fills the result tables, calls rankSymbols and reads the order back from the
 * symbols, where entry k holds the slot of rank k and its key. Ties do not keep their slot order:
 * they fall as an exchange sort leaves them, and the last test holds the fast form to that order
 * against the plain one.
 */
#include "rankora/report/ranking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "rankora/indicators/kernel_form.h"

namespace {

// One more than the longest key list below, so slot 6 is free to stand for a symbol outside the
// ranked range.
constexpr int16_t kSymbolCount = 6;

// Two columns, so that reading the wrong one can be told from reading the right one.
RunTables sizedTables() {
    IndicatorSettings settings;
    settings.column_count = 2;
    RunTables tables;
    sizeRunTables(tables, settings, kSymbolCount);
    return tables;
}

std::vector<int> rankedSlots(const RunTables& tables, int n) {
    std::vector<int> slots;
    for (int k = 1; k <= n; ++k)
        slots.push_back(tables.symbols[k].sort_index);
    return slots;
}

TEST(RankSymbols, EqualKeysKeepTheOrderOfTheExchangeSort) {
    struct Case {
        std::vector<float> keys;
        std::vector<int> order;
    };
    // The sort swaps whenever a later key is larger than the current one. With 1, 1, 2 the 2
    // changes places with slot 1, which lands behind slot 2: order 3, 2, 1. With 0, 5, 5, 5, 0
    // slot 1 is pushed back one place at a time: 2, 3, 4, 1, 5. Equal keys alone are not swapped,
    // so 5, 5, 5 stays 1, 2, 3.
    const Case cases[] = {
        {{1, 1, 2}, {3, 2, 1}},
        {{1, 2, 1}, {2, 1, 3}},
        {{0, 5, 5, 5, 0}, {2, 3, 4, 1, 5}},
        {{5, 5, 5}, {1, 2, 3}},
        {{7}, {1}},
        {{-3, 5, 0, -10}, {2, 3, 1, 4}},
    };
    for (const Case& c : cases) {
        RunTables tables = sizedTables();
        int n = int(c.keys.size());
        for (int i = 1; i <= n; ++i)
            tables.cells.at(i, 2).roc_w = c.keys[size_t(i - 1)];
        // A slot beyond the processed symbols is never ranked, whatever it holds.
        tables.cells.at(kSymbolCount, 2).roc_w = 1000;
        rankSymbols(tables, int16_t(n), 1, 2);
        EXPECT_EQ(rankedSlots(tables, n), c.order) << "first key " << c.keys[0];
        // The key must travel with its slot, so rank k has the key of the slot listed there.
        for (int k = 1; k <= n; ++k) {
            EXPECT_EQ(tables.symbols[k].sort_key, c.keys[size_t(c.order[size_t(k - 1)] - 1)]);
        }
        EXPECT_EQ(tables.symbols[kSymbolCount].sort_index, 0);
    }
}

TEST(RankSymbols, NoSymbolsLeavesTheTablesUntouched) {
    RunTables tables = sizedTables();
    tables.cells.at(1, 1).roc_w = 4;
    rankSymbols(tables, 0, 1, 1);
    for (int k = 0; k <= kSymbolCount; ++k) {
        EXPECT_EQ(tables.symbols[k].sort_index, 0);
        EXPECT_EQ(tables.symbols[k].sort_key, 0);
    }
}

// Every sort type must rank on its own value: the type's value in the sort column (or of
// the symbol) orders the slots 2, 3, 1, while every other value of every column orders
// them differently.
TEST(RankSymbols, EachSortTypeRanksOnItsOwnValue) {
    using Setter = std::function<void(RunTables&, int slot, int16_t column, float value)>;
    // Turns a pointer to a member into a setter, so that members of different types fit in one
    // list; the value is converted to the member's own type.
    auto cellField = [](auto member) -> Setter {
        return [member](RunTables& t, int slot, int16_t column, float value) {
            using Field = std::remove_reference_t<decltype(t.cells.at(0, 0).*member)>;
            t.cells.at(slot, column).*member = Field(value);
        };
    };
    // Has the same signature as a cell setter but ignores the column, as these results exist once
    // per symbol.
    auto symbolField = [](auto member) -> Setter {
        return [member](RunTables& t, int slot, int16_t, float value) {
            using Field = std::remove_reference_t<decltype(t.symbols[0].*member)>;
            t.symbols[slot].*member = Field(value);
        };
    };
    // The index is the sort type, so the order of this list matters; entry 0 is empty because
    // types start at 1.
    const std::vector<Setter> by_type = {
        {},
        cellField(&CellResults::roc_w),
        cellField(&CellResults::ma_w),
        cellField(&CellResults::ma_w_cross_signed),
        cellField(&CellResults::macd_col),
        cellField(&CellResults::macd_cross_signed),
        cellField(&CellResults::rgr),
        cellField(&CellResults::eff),
        cellField(&CellResults::dmi),
        cellField(&CellResults::rsi_col),
        cellField(&CellResults::roc),
        cellField(&CellResults::stoc),
        symbolField(&SymbolResults::ts_total),
        symbolField(&SymbolResults::ts_bars),
        symbolField(&SymbolResults::rsi_signal),
        cellField(&CellResults::mfi),
    };
    // Decoys: the unsigned crossover counts and the other results.
    const std::vector<Setter> decoys = {
        cellField(&CellResults::ma_w_cross),       cellField(&CellResults::macd_cross),
        cellField(&CellResults::rgr_sd),           cellField(&CellResults::rgr_rf),
        cellField(&CellResults::mfi_diff),         cellField(&CellResults::stoc_diff),
        symbolField(&SymbolResults::ts_stop),      symbolField(&SymbolResults::rsi_diff),
        symbolField(&SymbolResults::ts_turn_bars),
    };
    for (int16_t type = 1; type <= 15; ++type) {
        RunTables tables = sizedTables();
        for (int16_t column = 1; column <= 2; ++column) {
            for (int slot = 1; slot <= 3; ++slot) {
                for (size_t other = 1; other < by_type.size(); ++other) {
                    // All listed values are first set to 30, 20, 10, which ranks 1, 2, 3; the
                    // decoys get 1, 2, 3, which ranks 3, 2, 1.
                    by_type[other](tables, slot, column, float(10 * (4 - slot)));
                }
                for (const Setter& decoy : decoys)
                    decoy(tables, slot, column, float(slot));
            }
        }
        // Written last, over the type's own value in column 2 only: -20, 30, 10 ranks 2, 3, 1.
        // Column 1 keeps 30, 20, 10, so a ranking on the wrong column shows as well.
        const float own[] = {0, -20, 30, 10};  // slots 2, 3, 1 in the sort column
        for (int slot = 1; slot <= 3; ++slot)
            by_type[size_t(type)](tables, slot, 2, own[slot]);
        if (type >= 12 && type <= 14) {
            // The per-symbol value has no column; rank with the first column chosen.
            rankSymbols(tables, 3, type, 1);
        } else {
            rankSymbols(tables, 3, type, 2);
        }
        EXPECT_EQ(rankedSlots(tables, 3), (std::vector<int>{2, 3, 1})) << "sort type " << type;
    }
}

TEST(RankSymbols, TrailingStopAndRsiSignalTypesIgnoreTheColumn) {
    RunTables tables = sizedTables();
    // Column 1 ranks 3, 2, 1 and column 2 ranks 1, 3, 2. Neither is an order expected below, so a
    // key taken from a column cannot pass by chance.
    const float column_one[] = {0, 1, 2, 3};
    const float column_two[] = {0, 3, 1, 2};
    for (int slot = 1; slot <= 3; ++slot) {
        tables.cells.at(slot, 1).roc_w = column_one[slot];
        tables.cells.at(slot, 2).roc_w = column_two[slot];
    }
    tables.symbols[1].ts_total = 2.5f;
    tables.symbols[2].ts_total = -1.0f;
    tables.symbols[3].ts_total = 7.0f;
    tables.symbols[1].ts_bars = -4;
    tables.symbols[2].ts_bars = 12;
    tables.symbols[3].ts_bars = 0;
    tables.symbols[1].rsi_signal = 55;
    tables.symbols[2].rsi_signal = 70;
    tables.symbols[3].rsi_signal = 20;
    struct Case {
        int16_t type;
        std::vector<int> order;
    };
    const Case cases[] = {{12, {3, 1, 2}}, {13, {2, 3, 1}}, {14, {2, 1, 3}}};
    for (const Case& c : cases) {
        // Column 99 does not exist: reading it would be a subscript error.
        for (int16_t column : {int16_t(1), int16_t(2), int16_t(99)}) {
            rankSymbols(tables, 3, c.type, column);
            EXPECT_EQ(rankedSlots(tables, 3), c.order)
                << "sort type " << c.type << " column " << column;
        }
    }
}

// The order formed in n log n steps is the exchange sort's, ties in every arrangement among
// them: few distinct keys, 0 and -0 (equal keys of different bits), a NaN (which leaves the
// keys without an order, so the exchange sort itself runs).
TEST(RankSymbols, TheFastOrderIsTheExchangeSortsForEveryArrangementOfTies) {
    // The fixed seed makes a failing round repeat.
    std::mt19937 random(1999);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 400; ++round) {
        // Many short lists give small tie patterns; the last 100 rounds go up to 400 slots.
        const int n = std::uniform_int_distribution<int>(1, round < 300 ? 12 : 400)(random);
        const int distinct = std::uniform_int_distribution<int>(1, 6)(random);
        IndicatorSettings settings;
        settings.column_count = 1;
        RunTables tables;
        sizeRunTables(tables, settings, int16_t(n));
        for (int i = 1; i <= n; ++i) {
            int pick = std::uniform_int_distribution<int>(0, distinct)(random);
            // Pick 0 gives -0 and pick 3 gives 0, so both zeros can meet in one list; the other
            // picks give whole numbers from -2 to 3.
            float key = pick == 0 ? -0.0f : float(pick - 3);
            // Eight of the 400 rounds, 7, 57 and so on to 357, get one NaN near the middle.
            if (round % 50 == 7 && i == n / 2 + 1) key = nan;
            tables.cells.at(i, 1).roc_w = key;
        }
        // Copied before either ranking, so both forms start from the same tables.
        RunTables plain = tables;
        // The form is not an argument of rankSymbols but is set beforehand for the calls that
        // follow, so it must be switched before each one; it stays at fast after the test.
        setKernelForm(KernelForm::plain);
        rankSymbols(plain, int16_t(n), 1, 1);
        setKernelForm(KernelForm::fast);
        rankSymbols(tables, int16_t(n), 1, 1);
        ASSERT_EQ(rankedSlots(tables, n), rankedSlots(plain, n)) << "round " << round;
        for (int k = 1; k <= n; ++k) {
            float a = tables.symbols[k].sort_key, b = plain.symbols[k].sort_key;
            // Compares bits, because == would take 0 and -0 for the same key and would fail on a
            // NaN that is in its right place.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "round " << round << " rank " << k;
        }
    }
}

}  // namespace
