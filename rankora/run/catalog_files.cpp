/*
 * Both readers turn a catalog text into records through an ItemReader of their own: the default
 * number first, then one record per line. The title is taken last as the unparsed rest of the
 * line, so it may hold commas. The default is handed on unchecked; the menu tests it against the
 * record count once the question is answered.
 */
#include "rankora/run/catalog_files.h"

#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/console/console_helpers.h"
#include "rankora/run/item_reader.h"

namespace {

constexpr size_t kSymdirCapacity = 20;
constexpr size_t kIndsetmnRecords = 21;

// Opens a catalog; one that cannot be read names the directory looked in, and a missing
// one says where the program is to be started.
void openCatalog(ItemReader& reader, const char* name) {
    int error = openItemReader(reader, name);
    if (error == 0) return;
    std::string detail = "FILE " + std::string(name) + " IN " + platform::currentDirectory();
    if (error == platform::kFileNotFound)
        detail +=
            "\nSTART RANKORA IN THE FOLDER THAT HOLDS THE CATALOGS SYMDIR.DAT AND "
            "INDSETMN.DAT";
    fatalError(error, detail);
}

}  // namespace

Catalog readSymdirCatalog() {
    ItemReader reader;
    openCatalog(reader, "SYMDIR.DAT");
    Catalog catalog;
    catalog.catalog_default = readInteger(reader);
    while (!onlyBlankLinesLeft(reader)) {
        CatalogRecord record;
        record.first = readItem(reader);
        if (isBlank(record.first)) break;
        // Tested before the push, so 20 records stay and a 21st sets the flag. A blank directory
        // has already left the loop, so 20 entries and a blank one are no overflow.
        if (catalog.records.size() == kSymdirCapacity) {
            catalog.over_capacity = true;
            break;
        }
        record.second = readItem(reader);
        record.title = readRestOfLine(reader);
        catalog.records.push_back(record);
    }
    return catalog;
}

Catalog readIndsetmnCatalog() {
    ItemReader reader;
    openCatalog(reader, "INDSETMN.DAT");
    Catalog catalog;
    catalog.catalog_default = readInteger(reader);
    // The size test stands first: after 21 records the rest is not looked at.
    while (catalog.records.size() < kIndsetmnRecords && !onlyBlankLinesLeft(reader)) {
        CatalogRecord record;
        record.first = readItem(reader);
        record.column = readInteger(reader);
        record.title = readRestOfLine(reader);
        catalog.records.push_back(record);
    }
    return catalog;
}

void refuseOverfullSymdir() {
    fatalError(kSubscriptOutOfRange, "SYMDIR.DAT HOLDS MORE THAN 20 ENTRIES");
}
