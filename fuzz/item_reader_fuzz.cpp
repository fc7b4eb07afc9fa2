// The item reader on every kind of list file: the two catalogs through their menus, the
// indicator settings file, the symbol list and the bare item operations.
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "rankora/run/catalog_menus.h"
#include "rankora/run/item_reader.h"
#include "rankora/run/settings_file.h"

namespace {

void writeWhole(const char* name, const std::string& text) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

ItemReader readerOf(const std::string& text) {
    ItemReader reader;
    reader.name = "FUZZ.DAT";
    reader.text = text;
    return reader;
}

// Answers that pick an entry, one out of range, an empty one and then the end of the input.
std::vector<std::string> menuAnswers() {
    return {"2", "25", "", "1", "-1"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    enterScratchDirectory();
    int mode = data[0] % 5;
    int16_t symbols = int16_t(1 + data[1] % 16);
    std::string text = textOf(data + 2, size - 2);
    platform::ScriptedConsole console(menuAnswers());
    ConsoleOut out{&console};
    switch (mode) {
        case 0: {
            writeWhole("SYMDIR.DAT", text);
            CatalogMenuState menu;
            RunState run;
            expectingFailures([&] { dataDirectoryMenu(out, menu, run); });
            break;
        }
        case 1: {
            writeWhole("INDSETMN.DAT", text);
            CatalogMenuState menu;
            RunState run;
            expectingFailures([&] { settingsMenu(out, menu, run); });
            break;
        }
        case 2: {
            ItemReader reader = readerOf(text);
            IndicatorSettings settings;
            RunTables tables;
            expectingFailures([&] { readSettings(reader, settings, tables, symbols); });
            break;
        }
        case 3: {
            ItemReader reader = readerOf(text);
            SymbolRecord record;
            expectingFailures([&] {
                while (readSymbolRecord(reader, record) && !atEnd(reader)) {
                }
            });
            break;
        }
        default: {
            // Every operation in turn, chosen by the position, until the reader fails.
            ItemReader reader = readerOf(text);
            expectingFailures([&] {
                for (unsigned step = 0; !atEnd(reader); ++step) {
                    switch ((step + data[1]) % 4) {
                        case 0:
                            readItem(reader);
                            break;
                        case 1:
                            readInteger(reader);
                            break;
                        case 2:
                            readSingle(reader);
                            break;
                        default:
                            readRestOfLine(reader);
                            break;
                    }
                    onlyBlankLinesLeft(reader);
                }
            });
            break;
        }
    }
    return 0;
}
