// The indicator settings file and the symbol list file.
#pragma once

#include <cstdint>
#include <string>

#include "rankora/run/item_reader.h"
#include "rankora/tables/run_tables.h"

// Reads every record of the settings file in order and sizes the run tables for
// symbol_count symbols and the file's column count. A file that ends early is the fatal
// error 62; a column count below 1 is refused.
void readSettingsFile(const std::string& name, IndicatorSettings& settings, RunTables& tables,
                      int16_t symbol_count);
// readSettingsFile on a file already opened; messages name reader.name. Run tables larger
// than the machine can hold are the fatal error 7, before any of them is taken.
void readSettings(ItemReader& reader, IndicatorSettings& settings, RunTables& tables,
                  int16_t symbol_count);

// The most lines a symbol list may have.
constexpr size_t kMostSymbolListLines = 32766;

// The number of lines of a symbol list, blank lines included. A list of more than
// kMostSymbolListLines lines ends the program (error 6) naming it.
int16_t countLines(const std::string& name);

struct SymbolRecord {
    std::string symb, description, category;
};

// Reads the next record of the symbol list; false when its SYMB item is blank (the end of
// the list). The texts are returned as they stand in the file. A list that ends within a
// record is the fatal error 62 naming the line.
bool readSymbolRecord(ItemReader& reader, SymbolRecord& record);
