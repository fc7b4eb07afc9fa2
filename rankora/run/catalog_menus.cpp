#include "rankora/run/catalog_menus.h"

#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/picture.h"
#include "rankora/console/console_helpers.h"
#include "rankora/run/item_reader.h"

namespace {

constexpr int kSymdirCapacity = 20;
constexpr int kIndsetmnRecords = 21;

struct CatalogRecord {
    std::string first;
    std::string second;
    std::string title;
};

void writeMenuLine(ConsoleOut& out, int n, const std::string& title) {
    writePictured(out, " ##", n);
    writeText(out, " - ");
    writeText(out, title);
    lineEnd(out);
}

void takeDefault(CatalogMenuState& menu, ItemReader& reader) {
    int16_t catalog_default = readInteger(reader);
    if (!menu.defaults_read) {
        menu.current = catalog_default;
        menu.fallback = catalog_default;
        menu.defaults_read = true;
    }
}

// Asks for an entry number of a menu of `count` entries; an entry out of range goes back to
// the fallback with a beep and " *** OUT OF RANGE ***", and false is returned.
bool askChoice(ConsoleOut& out, CatalogMenuState& menu, int16_t count, const char* catalog) {
    if (count == 0) fatalError(kInputPastEnd, std::string(catalog) + " HOLDS NO ENTRY");
    writeText(out, "ENTER CHOICE ");
    askNumber(out, menu.current);
    if (menu.current >= 1 && menu.current <= count) return true;
    menu.current = menu.fallback;
    bell(out);
    writeText(out, " *** OUT OF RANGE ***");
    lineEnd(out);
    return false;
}

}  // namespace

void dataDirectoryMenu(ConsoleOut& out, CatalogMenuState& menu, RunState& run) {
    for (;;) {
        ItemReader reader;
        openItemReaderOrStop(reader, "SYMDIR.DAT");
        lineEnd(out);
        writeText(out, "DATA DIRECTORY:");
        lineEnd(out);
        takeDefault(menu, reader);
        std::vector<CatalogRecord> records;
        while (!onlyBlankLinesLeft(reader)) {
            CatalogRecord record;
            record.first = readItem(reader);
            if (isBlank(record.first)) break;
            if (int(records.size()) == kSymdirCapacity)
                fatalError(kSubscriptOutOfRange, "SYMDIR.DAT HOLDS MORE THAN 20 ENTRIES");
            record.second = readItem(reader);
            record.title = readRestOfLine(reader);
            records.push_back(record);
            int n = int(records.size());
            writeMenuLine(out, n, record.title);
            run.symdir_titles[n] = record.title;
        }
        int16_t count = int16_t(records.size());
        if (!askChoice(out, menu, count, "SYMDIR.DAT")) continue;
        if (menu.current == count) throw ProgramEnd{};
        const CatalogRecord& chosen = records[size_t(menu.current - 1)];
        run.data_dir = chosen.first;
        run.symbol_list_file = chosen.second;
        run.symdir_choice = menu.current;
        return;
    }
}

SettingsChoice settingsMenu(ConsoleOut& out, CatalogMenuState& menu, RunState& run) {
    for (;;) {
        ItemReader reader;
        openItemReaderOrStop(reader, "INDSETMN.DAT");
        lineEnd(out);
        writeText(out, "TECH ANALYZE:");
        lineEnd(out);
        takeDefault(menu, reader);
        std::vector<CatalogRecord> records;
        std::vector<int16_t> columns;
        while (int(records.size()) < kIndsetmnRecords && !onlyBlankLinesLeft(reader)) {
            CatalogRecord record;
            record.first = readItem(reader);
            columns.push_back(readInteger(reader));
            record.title = readRestOfLine(reader);
            records.push_back(record);
            writeMenuLine(out, int(records.size()), record.title);
        }
        if (!askChoice(out, menu, int16_t(records.size()), "INDSETMN.DAT")) continue;
        SettingsChoice choice;
        choice.changed = menu.current != menu.fallback;
        menu.fallback = menu.current;
        run.settings_file = records[size_t(menu.current - 1)].first;
        run.indsetmn_choice = menu.current;
        choice.default_sort_column = columns[size_t(menu.current - 1)];
        return choice;
    }
}
