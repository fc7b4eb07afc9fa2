#include "rankora/run/catalog_files.h"

#include "common/fatal.h"
#include "rankora/console/console_helpers.h"
#include "rankora/run/item_reader.h"

namespace {

constexpr size_t kSymdirCapacity = 20;
constexpr size_t kIndsetmnRecords = 21;

}  // namespace

Catalog readSymdirCatalog() {
    ItemReader reader;
    openItemReaderOrStop(reader, "SYMDIR.DAT");
    Catalog catalog;
    catalog.catalog_default = readInteger(reader);
    while (!onlyBlankLinesLeft(reader)) {
        CatalogRecord record;
        record.first = readItem(reader);
        if (isBlank(record.first)) break;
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
    openItemReaderOrStop(reader, "INDSETMN.DAT");
    Catalog catalog;
    catalog.catalog_default = readInteger(reader);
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
