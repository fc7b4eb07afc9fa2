/*
 * One pass over the symbol slots gathers two tallies, and the closing percent line is written from
 * them, before the line that names what was left out.
 */
#include "rankora/report/stop_summary.h"

#include "common/arith.h"
#include "rankora/report/report_legend.h"

void writeStopSummary(ReportOut& out, const RunState& run, const RunTables& tables) {
    int16_t long_count = 0;
    int16_t short_count = 0;
    for (int s = 1; s <= run.symbol_count; ++s) {
        const std::string& category = tables.symbol_text.at(s, 3);
        if (!category.empty() && category.back() == '-') continue;
        const std::string& side = tables.symbols[s].ts_side;
        // A side with neither text enters neither tally.
        if (side == "LONG") long_count = checked16(long_count + 1);
        if (side == "SHRT") short_count = checked16(short_count + 1);
    }
    writeText(out, " TRAILING STOP, LONG PERCENT = ");
    writePictured(out, "###.#%", sharePercent(long_count, short_count));
    lineEnd(out);
    writeNotIncludedLine(out, tables);
}
