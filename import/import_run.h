// rankora-import: downloaded price histories into price files of a data directory, with the
// symbol list (and, when asked, the catalog SYMDIR.DAT) brought up to date.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "import/download_reader.h"

struct ImportOptions {
    std::string data_dir;               // where the price files go
    std::vector<std::string> inputs;    // files, or directories of files
    std::string symbol;                 // of the one input file; empty: from its name
    std::string description, category;  // of the list entries; empty: the symbol
    std::string list_file;              // empty: DATA_DIR.LST beside the data directory
    bool catalog = false;
    std::string title;  // of the catalog entry; empty: the directory in capitals
    ReadSettings read;
};

// The options of a command line, or a usage error (`error` set). --help and --version are
// answered before.
ImportOptions parseImportOptions(const std::vector<std::string>& arguments, std::string& error);

// Imports every input, telling one line per input file (and one per list or catalog change);
// returns the exit status: 0 when every file went in, otherwise the error number of the first
// file that did not (1 for a file refused without one).
int runImport(const ImportOptions& options, const std::function<void(const std::string&)>& tell);

// The symbol a file name gives: the name without directory and extension, in capitals.
std::string symbolOfName(const std::string& name);
// A symbol whose price file stays inside the data directory and that a symbol list can hold:
// letters, digits, . - _ ^ &, not starting with "." or "-", no "..", at most 32 characters.
bool isPlainSymbol(const std::string& symbol);
