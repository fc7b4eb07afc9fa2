/*
 * Each menu is a loop that reads its catalog afresh, lists it numbered from 1 and asks until the
 * number is in range, then copies the chosen record into RunState. CatalogMenuState outlives the
 * calls, so the catalog's default counts only the first time. The settings menu moves its fallback
 * to each accepted choice, while the data directory menu leaves it at the catalog's default.
 */
#include "rankora/run/catalog_menus.h"

#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/picture.h"
#include "rankora/console/console_helpers.h"
#include "rankora/run/catalog_files.h"

namespace {

void writeMenuLine(ConsoleOut& out, int n, const std::string& title) {
    writePictured(out, " ##", n);
    writeText(out, " - ");
    writeText(out, title);
    lineEnd(out);
}

void takeDefault(CatalogMenuState& menu, int16_t catalog_default) {
    if (!menu.defaults_read) {
        menu.current = catalog_default;
        menu.fallback = catalog_default;
        menu.defaults_read = true;
    }
}

// Asks for an entry number of a menu of `count` entries; an entry out of range goes back to
// the fallback with a beep and " *** OUT OF RANGE ***", and false is returned.
bool askChoice(ConsoleOut& out, CatalogMenuState& menu, int16_t count, const char* catalog) {
    // With no entry no number could be in range, and the calling menu would ask forever.
    if (count == 0) fatalError(kInputPastEnd, std::string(catalog) + " HOLDS NO ENTRY");
    writeText(out, "ENTER CHOICE ");
    askNumber(out, menu.current);
    if (menu.current >= 1 && menu.current <= count) return true;
    // With 5 entries and fallback 2, an answer of 9 puts 2 back, and the next round offers 2.
    menu.current = menu.fallback;
    bell(out);
    writeText(out, " *** OUT OF RANGE ***");
    lineEnd(out);
    return false;
}

}  // namespace

void dataDirectoryMenu(ConsoleOut& out, CatalogMenuState& menu, RunState& run) {
    for (;;) {
        Catalog catalog = readSymdirCatalog();
        lineEnd(out);
        writeText(out, "DATA DIRECTORY:");
        lineEnd(out);
        takeDefault(menu, catalog.catalog_default);
        int n = 0;
        for (const CatalogRecord& record : catalog.records) {
            ++n;
            writeMenuLine(out, n, record.title);
            // Indexed from 1 like the menu; the reader keeps at most 20 records, so 20 is the
            // highest index written.
            run.symdir_titles[n] = record.title;
        }
        // Comes after the listing, so the entries that were kept are on the screen before the
        // program ends.
        if (catalog.over_capacity) refuseOverfullSymdir();
        int16_t count = int16_t(catalog.records.size());
        if (!askChoice(out, menu, count, "SYMDIR.DAT")) continue;
        // Leaves before any field of the choice is set: of 6 entries, number 6 ends the program
        // and its directory is not used.
        if (menu.current == count) throw ProgramEnd{};
        const CatalogRecord& chosen = catalog.records[size_t(menu.current - 1)];
        run.data_dir = chosen.first;
        run.symbol_list_file = chosen.second;
        run.symdir_choice = menu.current;
        return;
    }
}

SettingsChoice settingsMenu(ConsoleOut& out, CatalogMenuState& menu, RunState& run) {
    for (;;) {
        Catalog catalog = readIndsetmnCatalog();
        lineEnd(out);
        writeText(out, "TECH ANALYZE:");
        lineEnd(out);
        takeDefault(menu, catalog.catalog_default);
        int n = 0;
        for (const CatalogRecord& record : catalog.records)
            writeMenuLine(out, ++n, record.title);
        if (!askChoice(out, menu, int16_t(catalog.records.size()), "INDSETMN.DAT")) continue;
        SettingsChoice choice;
        // Must be compared before the fallback is overwritten, or it would always be false. With
        // fallback 3, choosing 5 gives true and choosing 5 again gives false.
        choice.changed = menu.current != menu.fallback;
        menu.fallback = menu.current;
        const CatalogRecord& chosen = catalog.records[size_t(menu.current - 1)];
        run.settings_file = chosen.first;
        run.indsetmn_choice = menu.current;
        choice.default_sort_column = chosen.column;
        return choice;
    }
}
