// Reading the two catalogs, SYMDIR.DAT and INDSETMN.DAT, without showing them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CatalogRecord {
    std::string first;   // SYMDIR.DAT: data directory; INDSETMN.DAT: settings file
    std::string second;  // SYMDIR.DAT: symbol list file
    int16_t column = 0;  // INDSETMN.DAT: default sort column
    std::string title;   // the rest of the line, unchanged
};

struct Catalog {
    int16_t catalog_default = 0;  // the entry offered the first time the menu shows
    std::vector<CatalogRecord> records;
    bool over_capacity = false;  // SYMDIR.DAT holds more than 20 entries before a blank one
};

// SYMDIR.DAT: records up to the end of the file or a record whose directory is blank; the
// records read before a 21st are kept and over_capacity is set.
Catalog readSymdirCatalog();
// INDSETMN.DAT: the first 21 records.
Catalog readIndsetmnCatalog();

// Ends the program for a SYMDIR.DAT with more than 20 entries.
void refuseOverfullSymdir();
