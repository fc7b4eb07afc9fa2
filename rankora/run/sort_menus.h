// The sort-column and sort-type menus and the report name.
#pragma once

#include <cstdint>
#include <string>

#include "common/text_out.h"
#include "rankora/run/catalog_menus.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// The sort choices remembered from one run to the next.
struct SortMemory {
    bool column_set = false;
    int16_t column = 0;
    bool type_set = false;
    int16_t type = 0;
};

// The MA label of a column: "EWMA(", "EMA(" or "SWMA(" by its kind, the period in days
// and ")".
std::string columnLabel(const ColumnSpec& column);

// Fills the column label tables and asks for the sort column.
void sortColumnMenu(ConsoleOut& out, SortMemory& memory, const SettingsChoice& choice,
                    const IndicatorSettings& settings, RunTables& tables, RunState& run);
// The 15 sort types as the menu lists them, one a line ("  1 - ROC, WEIGHTED  (TYPICAL
// RANK)"); type 14 names the RSI periods of the settings file.
std::string sortTypeList();

// Asks for the sort type.
void sortTypeMenu(ConsoleOut& out, SortMemory& memory, const IndicatorSettings& settings,
                  RunState& run);
// True when the name is a file name of its own, to be written inside OUT: no directory
// separator, no "..", no drive, no control character.
bool isReportFileName(const std::string& name);

// Proposes a report name made of the four choices and asks for it. A name that would reach
// outside OUT is answered with " NAME, * BAD FILE NAME *" and a beep, and the question is
// asked again with the proposed name.
void reportNameQuestion(ConsoleOut& out, RunState& run);
