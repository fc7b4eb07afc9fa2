// The two catalog menus: SYMDIR.DAT (data directory and symbol list) and INDSETMN.DAT
// (indicator settings file and default sort column).
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "rankora/tables/run_state.h"

// The menu state of one catalog, kept while the program runs.
struct CatalogMenuState {
    int16_t current = 0;   // the number shown as the default
    int16_t fallback = 0;  // where the current choice returns after an invalid entry
    bool defaults_read = false;
};

// Shows SYMDIR.DAT until a valid entry is chosen; sets data_dir, symbol_list_file,
// symdir_choice and symdir_titles. Choosing the last entry ends the program (ProgramEnd).
void dataDirectoryMenu(ConsoleOut& out, CatalogMenuState& menu, RunState& run);

struct SettingsChoice {
    int16_t default_sort_column = 0;  // the sort column of the chosen entry
    bool changed = false;             // the choice differs from the previous valid one
};

// Shows INDSETMN.DAT until a valid entry is chosen; sets settings_file and
// indsetmn_choice.
SettingsChoice settingsMenu(ConsoleOut& out, CatalogMenuState& menu, RunState& run);
