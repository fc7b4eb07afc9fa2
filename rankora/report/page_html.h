// The page of a run: one self-contained HTML file with the run's header, a table with one row
// per ranked symbol (sortable by any column, filtered by symbol, description or category) and
// a chart of each symbol's last bars drawn by the page's own script. Every value in the table
// is the text the report prints for it.
#pragma once

#include <string>
#include <vector>

#include "common/text_out.h"
#include "platform/console.h"
#include "rankora/report/report_layout.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// A piece of a cell's text with its colour role.
struct PagePiece {
    std::string text;
    platform::Colour role = platform::Colour::normal;
};

// One cell: its pieces in order; the cell's text is the pieces' texts joined.
struct PageCell {
    std::vector<PagePiece> pieces;
    std::string text() const;
};

// The heading of a table column: the group it belongs to (a settings column's label, the
// trailing stop ...), its own name, and whether it sorts as numbers.
struct PageHeading {
    std::string group;
    std::string name;
    bool numeric = false;
};

// The headings of the table: #, RANK, SYMB, DESCRIPTION, CATEGORY, CLOSE; per active column
// SIGNAL, ROC_W and MA_W; then T-STOP, STOP %, BARS, the RSI, MACD% and HH_LL RNG.
std::vector<PageHeading> pageHeadings(const IndicatorSettings& settings, const RunTables& tables);

// The state the rows carry from one ranked symbol to the next (the RANK counter); start
// with pageRowsStart and form the rows in rank order.
ReportLayout pageRowsStart(const RunState& run, const IndicatorSettings& settings);

// The cells of the symbol at ranked position `rank`, matching pageHeadings. The signal shows
// as the console shows it: BUY, SEL or ___ followed by the trend mark.
std::vector<PageCell> pageRow(ReportLayout& layout, const RunState& run,
                              const IndicatorSettings& settings, const RunTables& tables,
                              int16_t rank);

// Writes the page of a ranked run to `out` (into a file as it is formed when `out` has one). The
// charts are those the run kept (none when the charts table is empty).
void writePage(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
               const RunTables& tables);

// The page's file name for a report name: the name without its extension, then ".html".
std::string pageFileName(const std::string& report_name);
