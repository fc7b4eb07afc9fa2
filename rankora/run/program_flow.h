// The spine of rankora: run after run, the menus, the pre-scan of the price files, the end
// date, the symbol loop, the ranking and the report.
#pragma once

#include <string>

#include "common/text_out.h"
#include "rankora/run/catalog_menus.h"
#include "rankora/run/sort_menus.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// What survives from one run to the next while the program runs.
struct ProgramMemory {
    CatalogMenuState symdir_menu;
    CatalogMenuState indsetmn_menu;
    SortMemory sort;
    std::string csv_end_date_text;
    bool force_quiet = false;  // no detail lines, whatever the settings file says
    bool export_csv = false;   // every run also writes its values as CSV beside the report
    bool html_page = false;    // every run also writes its page (HTML) beside the report
    int jobs = 0;              // threads that compute symbols; 0: one per core
};

// Everything one run works on.
struct Run {
    RunState state;
    IndicatorSettings settings;
    RunTables tables;
    PriceHistory history;
};

// Clears the screen, writes the banner and runs until the user picks the last
// data-directory entry (ProgramEnd), presses Q while a file loads, or an error ends it.
void runProgram(ConsoleOut& out);
// The same with the options of the program (force_quiet, export_csv) set in `memory`.
void runProgram(ConsoleOut& out, ProgramMemory& memory);

// One run, from the data-directory menu to the closing message.
void runOnce(ConsoleOut& out, ProgramMemory& memory, Run& run);

// Clears the screen, writes the banner and makes one run with the console's answers; the
// memory holds the options of the run.
void runSingle(ConsoleOut& out, ProgramMemory& memory);
