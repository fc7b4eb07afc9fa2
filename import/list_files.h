// The symbol list and the catalog SYMDIR.DAT as the import updates them: the lines it does not
// change stay byte for byte.
#pragma once

#include <string>

struct ListEntry {
    std::string symbol, description, category;
};

// The symbol list with the entry added when no line names the symbol yet (ignoring case),
// or with that line replaced by the entry when `replace`. A new line goes before the first
// blank line, which would end the list, and takes the line end the file uses (CR LF in a
// new file). An item that holds a comma or a double quote is quoted.
std::string updatedSymbolList(const std::string& list, const ListEntry& entry, bool replace);

// SYMDIR.DAT with the record "DIRECTORY,LIST,TITLE" put before its last record, the one that
// ends the program; unchanged when a record names the directory already (ignoring case and
// the kind of slash). A missing catalog (empty text) becomes one with the entry offered first
// and an EXIT entry. `full` is set when the catalog holds the 20 records it can.
std::string updatedCatalog(const std::string& catalog, const std::string& directory,
                           const std::string& list_file, const std::string& title, bool& added,
                           bool& full);
