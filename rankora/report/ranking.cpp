#include "rankora/report/ranking.h"

#include <utility>

float sortKey(const RunTables& tables, int16_t slot, int16_t sort_type, int16_t sort_column) {
    const SymbolResults& symbol = tables.symbols[slot];
    switch (sort_type) {
        case 12:
            return symbol.ts_total;
        case 13:
            return float(symbol.ts_bars);
        case 14:
            return symbol.rsi_signal;
        default:
            break;
    }
    const CellResults& cell = tables.cells.at(slot, sort_column);
    switch (sort_type) {
        case 1:
            return cell.roc_w;
        case 2:
            return cell.ma_w;
        case 3:
            return float(cell.ma_w_cross_signed);
        case 4:
            return cell.macd_col;
        case 5:
            return float(cell.macd_cross_signed);
        case 6:
            return cell.rgr;
        case 7:
            return cell.eff;
        case 8:
            return cell.dmi;
        case 9:
            return cell.rsi_col;
        case 10:
            return cell.roc;
        case 11:
            return cell.stoc;
        case 15:
            return cell.mfi;
        default:
            return 0;
    }
}

void rankSymbols(RunTables& tables, int16_t n, int16_t sort_type, int16_t sort_column) {
    for (int i = 1; i <= n; ++i) {
        SymbolResults& position = tables.symbols[i];
        position.sort_key = sortKey(tables, int16_t(i), sort_type, sort_column);
        position.sort_index = int16_t(i);
    }
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            SymbolResults& a = tables.symbols[i];
            SymbolResults& b = tables.symbols[j];
            if (a.sort_key > b.sort_key) {
                std::swap(a.sort_key, b.sort_key);
                std::swap(a.sort_index, b.sort_index);
            }
        }
    }
}
