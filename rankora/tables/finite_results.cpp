/*
 * Stops the run with a named message when a computed result is NaN or infinite. Two tables pair
 * result members with the names used in messages, and requireFiniteResults walks them for each
 * active column and then for the symbol as a whole. Each value goes through requireFinite, which
 * ends in fatalError at the first bad one, so later values are not looked at.
 */
#include "rankora/tables/finite_results.h"

#include <cmath>
#include <string>

#include "common/fatal.h"

namespace {

// Pairs a message name with a pointer to member, so one loop can check the fields of any cell. A
// float result added to CellResults is checked only once it has a row in the table below.
struct CellField {
    const char* name;
    float CellResults::*value;
};

const CellField kCellFields[] = {
    {"ROC_W", &CellResults::roc_w},
    {"MA_W", &CellResults::ma_w},
    {"RGR", &CellResults::rgr},
    {"RGR_SD", &CellResults::rgr_sd},
    {"RGR_RF", &CellResults::rgr_rf},
    {"MACD", &CellResults::macd_col},
    {"EFF", &CellResults::eff},
    {"EFF_DIFF", &CellResults::eff_diff},
    {"DMI", &CellResults::dmi},
    {"DMI_DIFF", &CellResults::dmi_diff},
    {"RSI", &CellResults::rsi_col},
    {"RSI_DIFF", &CellResults::rsi_col_diff},
    {"ROC", &CellResults::roc},
    {"ROC_DIFF", &CellResults::roc_diff},
    {"STOC", &CellResults::stoc},
    {"STOC_DIFF", &CellResults::stoc_diff},
    {"MFI", &CellResults::mfi},
    {"MFI_DIFF", &CellResults::mfi_diff},
    {"CHANNEL_STATE", &CellResults::channel_state_col},
};

struct SymbolField {
    const char* name;
    float SymbolResults::*value;
};

const SymbolField kSymbolFields[] = {
    {"LAST_CLOSE", &SymbolResults::last_close},
    {"ROC_1", &SymbolResults::roc_1},
    {"ROC_3", &SymbolResults::roc_3},
    {"LAST_VOLUME", &SymbolResults::last_volume},
    {"AVG_VOLUME", &SymbolResults::avg_volume},
    {"HH_PCT", &SymbolResults::hh_pct},
    {"LL_PCT", &SymbolResults::ll_pct},
    {"RSI_SIGNAL", &SymbolResults::rsi_signal},
    {"RSI_SIGNAL_DIFF", &SymbolResults::rsi_diff},
    {"MACD_PCT", &SymbolResults::macd_pct},
    {"CHANNEL_STATE_A", &SymbolResults::channel_state_a},
    {"CHANNEL_STATE_B", &SymbolResults::channel_state_b},
    {"TS_STOP", &SymbolResults::ts_stop},
    {"TS_TOTAL", &SymbolResults::ts_total},
    {"TS_DELTA", &SymbolResults::ts_delta},
    {"TS_RUN_PCT", &SymbolResults::ts_run_pct},
};

// Expects a value that is not finite. NaN is tested first because NaN < 0 is false and it would
// otherwise be named INF.
std::string valueName(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// `col` is the settings column of a cell (0 for a once-per-symbol result), `index` the place
// in a list of results (0 for a single one). The message is built only for a failure.
void requireFinite(double value, const RunTables& tables, int16_t sym, int col, const char* name,
                   int index = 0) {
    // Column and index appear only when above 0. Cell result: "SYMBOL ABC, COLUMN 2 ROC_W: NAN,
    // ..."; third entry of a list: "SYMBOL ABC, MA_PCT_3: INF, ...".
    if (std::isfinite(value)) return;
    // Appended piece by piece: GCC 12 sees a false overlap in a chain of + in Release builds.
    std::string detail = "SYMBOL ";
    detail += tables.symbol_text.at(sym, 1);
    detail += ", ";
    if (col > 0) {
        detail += "COLUMN ";
        detail += std::to_string(col);
        detail += ' ';
    }
    detail += name;
    if (index > 0) {
        detail += '_';
        detail += std::to_string(index);
    }
    detail += ": ";
    detail += valueName(value);
    detail += ", NOT A NUMBER THAT CAN BE REPORTED";
    fatalError(kOverflow, detail);
}

}  // namespace

// The symbol's name must already be in symbol_text, as the message takes it from there. Columns
// above active_columns are left unchecked, and with 0 only the symbol's own results are.
void requireFiniteResults(const RunTables& tables, int16_t sym, int active_columns) {
    for (int col = 1; col <= active_columns; ++col) {
        const CellResults& cell = tables.cells.at(sym, col);
        for (const CellField& field : kCellFields)
            requireFinite(cell.*field.value, tables, sym, col, field.name);
    }
    const SymbolResults& symbol = tables.symbols[sym];
    for (const SymbolField& field : kSymbolFields)
        requireFinite(symbol.*field.value, tables, sym, 0, field.name);
    requireFinite(symbol.hh_date, tables, sym, 0, "HH_DATE");
    requireFinite(symbol.ll_date, tables, sym, 0, "LL_DATE");
    // These lists count from 1, so k serves both as the subscript and as the number in the
    // message; entry 0 is not checked.
    for (int k = 1; k <= 8; ++k)
        requireFinite(symbol.ma_pct[k], tables, sym, 0, "MA_PCT", k);
    for (int k = 1; k <= 6; ++k) {
        requireFinite(symbol.bb_pct[k], tables, sym, 0, "BB_PCT", k);
        requireFinite(symbol.bb_pct_prev[k], tables, sym, 0, "BB_PCT_PREV", k);
    }
}
