// The symbol list and SYMDIR.DAT as the import brings them up to date.
#include "import/list_files.h"

#include <gtest/gtest.h>

namespace {

// The tests hand the whole text of a symbol list or a catalog to a function and compare the whole
// text that comes back. updatedSymbolList adds or replaces one symbol's line, while updatedCatalog
// adds one directory's line and reports through two flags whether it did and whether the catalog
// had no room. Texts are compared byte for byte, line ends included, because lines that are not
// concerned must come back exactly as they went in.
TEST(SymbolListUpdate, AddsWhatIsMissingBeforeABlankLineAndKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string list;
        ListEntry entry;
        // With false, a symbol already listed leaves the text as it is. With true its line is
        // rewritten where it stands, and a field holding a comma is put in quotes.
        bool replace;
        std::string expected;
    };
    const Case cases[] = {
        {"new list", "", {"ACME", "ACME", "ACME"}, false, "ACME,ACME,ACME\r\n"},
        {"appended with the file's line end",
         "BETA,Beta Pharma,HEALTH\n",
         {"ACME", "A", "B"},
         false,
         "BETA,Beta Pharma,HEALTH\nACME,A,B\n"},
        {"a last line without its end",
         "BETA,Beta,HEALTH",
         {"ACME", "A", "B"},
         false,
         "BETA,Beta,HEALTH\r\nACME,A,B\r\n"},
        {"listed already, in another case",
         "acme,Acme Tools,INDUSTRIAL\r\n",
         {"ACME", "X", "Y"},
         false,
         "acme,Acme Tools,INDUSTRIAL\r\n"},
        {"listed already, quoted",
         "\"ACME\" , Acme,IND\r\n",
         {"ACME", "X", "Y"},
         false,
         "\"ACME\" , Acme,IND\r\n"},
        {"replaced when told",
         "BETA,B,H\r\nACME,Acme Tools,INDUSTRIAL\r\n",
         {"ACME", "Acme, Inc.", "TOOLS"},
         true,
         "BETA,B,H\r\nACME,\"Acme, Inc.\",TOOLS\r\n"},
        {"before the blank line that ends the list",
         "BETA,B,H\r\n\r\nOLD,O,O\r\n",
         {"ACME", "A", "C"},
         false,
         "BETA,B,H\r\nACME,A,C\r\n\r\nOLD,O,O\r\n"},
        {"a symbol after the blank line is no entry",
         "\r\nACME,A,C\r\n",
         {"ACME", "A", "C"},
         false,
         "ACME,A,C\r\n\r\nACME,A,C\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updatedSymbolList(c.list, c.entry, c.replace), c.expected) << c.name;
}

TEST(CatalogUpdate, PutsTheDirectoryBeforeTheLastEntryOnce) {
    struct Case {
        const char* name;
        // The new line goes above the last entry before the first blank line, so the EXIT or QUIT
        // entry stays last. A catalog without entries gets an EXIT line as well.
        std::string catalog;
        std::string expected;  // empty: unchanged
        bool added;
    };
    const Case cases[] = {
        {"new catalog", "", "1\r\nMYDATA,MYDATA.LST,MY DATA\r\nEXIT,NONE,EXIT PROGRAM\r\n", true},
        {"before the exit entry", "1\r\nSTOCKS,STOCKS.LST,US\r\nEXIT,NONE,EXIT PROGRAM\r\n",
         "1\r\nSTOCKS,STOCKS.LST,US\r\nMYDATA,MYDATA.LST,MY DATA\r\nEXIT,NONE,EXIT PROGRAM\r\n",
         true},
        {"before the exit entry, lines after a blank one stay after it",
         "2\nA,A.LST,A\nQUIT,NONE,QUIT\n\nOLD,OLD.LST,OLD\n",
         "2\nA,A.LST,A\nMYDATA,MYDATA.LST,MY DATA\nQUIT,NONE,QUIT\n\nOLD,OLD.LST,OLD\n", true},
        {"only the default line", "1",
         "1\r\nMYDATA,MYDATA.LST,MY DATA\r\nEXIT,NONE,EXIT PROGRAM\r\n", true},
        {"named already, in another case and slash", "1\r\nmydata/,MY.LST,MINE\r\nEXIT,NONE,X\r\n",
         "", false},
    };
    for (const Case& c : cases) {
        bool added = false, full = false;
        std::string updated =
            updatedCatalog(c.catalog, "MYDATA", "MYDATA.LST", "MY DATA", added, full);
        EXPECT_EQ(updated, c.expected.empty() ? c.catalog : c.expected) << c.name;
        EXPECT_EQ(added, c.added) << c.name;
        EXPECT_FALSE(full) << c.name;
    }
    // Twenty entries, D1 to D20, fill the catalog: one more is refused and the text comes back
    // unchanged.
    std::string twenty = "1\r\n";
    for (int i = 1; i <= 20; ++i) {
        twenty += 'D';
        twenty += std::to_string(i);
        twenty += ",L,T\r\n";
    }
    // Both flags start at the opposite of what is expected, so the call has to set each of them.
    bool added = true, full = false;
    EXPECT_EQ(updatedCatalog(twenty, "MYDATA", "MYDATA.LST", "T", added, full), twenty);
    EXPECT_TRUE(full);
    EXPECT_FALSE(added);
}

}  // namespace
