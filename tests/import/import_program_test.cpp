// rankora-import as a command: its answers to --help and --version, usage errors, files that
// do not go in while the others do, and the catalog.
#include <gtest/gtest.h>

#include "tests/import/import_support.h"

namespace {

using namespace import_test;

// A std::string, so that options can be appended with +. runIn passes the whole line to a shell,
// which means an argument with spaces needs its own quotes, as the title in the catalog test has.
const std::string kImport = IMPORT_PATH;
// Closes and nothing else: the import repeats the close as open, high and low and sets the volume
// to 0, so the row 2025-09-02,10 ends as 09/02/2025,10,10,10,10,0.
const std::string kGood = "Date,Close\n2025-09-02,10\n2025-09-03,11\n";

TEST(ImportCommand, HelpVersionAndUsageErrors) {
    TempDir dir;
    Finished help = runIn(dir.path(), kImport + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find("Usage: rankora-import --data DIRECTORY"), 0u);
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
    // --version is answered even after another option, and the data directory named before it need
    // not exist.
    Finished version = runIn(dir.path(), kImport + " --data X --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "rankora-import " PROGRAM_VERSION "\n");

    struct Case {
        const char* arguments;
        const char* message;
    };
    // dl is not created in this test, so these messages must come from checking the arguments
    // alone, before a file is looked for. Both spellings of a value, "--data MYDATA" and
    // "--data=MYDATA", appear because both must reach the same checks.
    const Case cases[] = {
        {"dl", "rankora-import: --data DIRECTORY is required\n"},
        {"--data MYDATA", "rankora-import: no file or directory to import\n"},
        {"--data", "rankora-import: --data needs a value\n"},
        {"--data MYDATA --bogus dl", "rankora-import: unknown option '--bogus'\n"},
        {"--data MYDATA --day-first --month-first dl",
         "rankora-import: --day-first and --month-first exclude each other\n"},
        {"--data MYDATA --symbol ../ESCAPE dl/a.csv",
         "rankora-import: --symbol ../ESCAPE is not a plain name (letters, digits, . - _ ^ &)\n"},
        {"--data=MYDATA --symbol=ACME dl/a.csv dl/b.csv",
         "rankora-import: --symbol names the symbol of one file\n"},
        {"--data MYDATA --catalog=yes dl", "rankora-import: --catalog takes no value\n"},
    };
    for (const Case& c : cases) {
        Finished run = runIn(dir.path(), kImport + " " + c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        // Compares the first line with its line end, so more text may follow it. Output without a
        // line end fails too: find gives npos, npos + 1 wraps to 0, and the empty string matches
        // no message.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.message) << c.arguments;
        // A usage error must stop the run before the data directory is made. The bare name is
        // looked up in the test's own current directory, so this check needs that to be
        // dir.path(), where the command ran.
        EXPECT_FALSE(std::filesystem::exists("MYDATA")) << c.arguments;
    }
}

// A file that cannot be imported is named with its reason; the others still go in, and the
// exit status is the error number of the first that did not.
TEST(ImportCommand, FilesThatDoNotGoInAreNamedAndTheOthersGoIn) {
    TempDir dir;
    writeFile("dl/acme.csv", kGood);
    writeFile("dl/bad name.csv", kGood);
    writeFile("dl/empty.csv", "");
    writeFile("dl/zeta.csv", kGood);
    // The missing file is named before the directory so that its error 53 is the first failure;
    // the bad name and the empty file fail later and must not replace it. The expected text
    // follows the order of the arguments, and the file names within dl.
    Finished run = runIn(dir.path(), kImport + " --data MYDATA dl/missing.csv dl");
    EXPECT_EQ(run.status, 53);
    EXPECT_EQ(run.out,
              "dl/missing.csv: not imported: ERROR #53: FILE NOT FOUND\n"
              "ACME (dl/acme.csv): 2 rows read, closes only, 2 written, 09/02/2025 to 09/03/2025; "
              "new file MYDATA/ACME.CSV\n"
              "dl/bad name.csv: not imported: the symbol \"BAD NAME\" is not a plain name "
              "(letters, digits, . - _ ^ &): give --symbol\n"
              "dl/empty.csv: not imported: the file is empty\n"
              "ZETA (dl/zeta.csv): 2 rows read, closes only, 2 written, 09/02/2025 to 09/03/2025; "
              "new file MYDATA/ZETA.CSV\n"
              "MYDATA.LST: symbol list updated\n");
    // Without --title, --description or --category a new list entry repeats the symbol in all
    // three fields. The two refused files that exist leave no entry.
    EXPECT_EQ(readFile("MYDATA.LST"), "ACME,ACME,ACME\r\nZETA,ZETA,ZETA\r\n");
    EXPECT_EQ(readFile("MYDATA/ACME.CSV"),
              "09/02/2025,10,10,10,10,0\r\n09/03/2025,11,11,11,11,0\r\n");

    // With the empty file alone the status is 1, the value for a refusal that has no error number
    // of its own. This also shows that the 53 above came from the missing file.
    Finished refused = runIn(dir.path(), kImport + " --data MYDATA dl/empty.csv");
    EXPECT_EQ(refused.status, 1);
}

// Two downloads of one symbol in one run: the second is an update of what the first wrote,
// while the other symbols go in beside them.
TEST(ImportCommand, TwoDownloadsOfOneSymbolGoInOneAfterTheOther) {
    TempDir dir;
    writeFile("old/acme.csv", kGood);
    // Same symbol as old/acme.csv, since case and extension do not count. 3 September is in both
    // files and 4 September is new, so "3 written" counts the whole merged file (2 + 2 - 1) while
    // "1 day appended" counts what this download added.
    writeFile("new/ACME.txt", "Date,Close\n2025-09-03,11\n2025-09-04,12\n");
    for (const char* other : {"b1", "b2", "b3", "b4", "b5", "b6"})
        writeFile(std::string("new/") + other + ".csv", kGood);
    Finished run = runIn(dir.path(), kImport + " --data MYDATA old new");
    ASSERT_EQ(run.status, 0) << run.out;
    // Cuts the output before the first of the other symbols, so the two ACME lines must lead it in
    // the order of the arguments, old before new. If "B1 (" were absent, the whole output would be
    // compared and the test would fail.
    EXPECT_EQ(run.out.substr(0, run.out.find("B1 (")),
              "ACME (old/acme.csv): 2 rows read, closes only, 2 written, 09/02/2025 to "
              "09/03/2025; new file MYDATA/ACME.CSV\n"
              "ACME (new/ACME.txt): 2 rows read, closes only, 3 written, 09/02/2025 to "
              "09/04/2025; 1 day appended to MYDATA/ACME.CSV\n");
    EXPECT_EQ(
        readFile("MYDATA/ACME.CSV"),
        "09/02/2025,10,10,10,10,0\r\n09/03/2025,11,11,11,11,0\r\n09/04/2025,12,12,12,12,0\r\n");
    EXPECT_EQ(readFile("MYDATA.LST"),
              "ACME,ACME,ACME\r\nB1,B1,B1\r\nB2,B2,B2\r\nB3,B3,B3\r\n"
              "B4,B4,B4\r\nB5,B5,B5\r\nB6,B6,B6\r\n");
}

// The symbol list gets the texts given, SYMDIR.DAT the directory before its exit entry, once;
// the run that follows ranks the new directory.
TEST(ImportCommand, CatalogAndListMakeADirectoryThatRankoraRanks) {
    TempDir dir;
    writeFile("SYMDIR.DAT", "1\r\nSTOCKS,STOCKS.LST,US STOCKS\r\nEXIT,NONE,EXIT PROGRAM\r\n");
    std::string download = "Date,Open,High,Low,Close,Volume\n";
    // The full history and not kGood, because the ranking at the end needs enough days for the
    // 20-day column.
    for (const Day& d : history())
        download += isoDate(d) + "," + d.open + "," + d.high + "," + d.low + "," + d.close + "," +
                    std::to_string(d.volume) + "\n";
    writeFile("dl/acme.csv", download);
    // The single quotes keep the title and the description together in the shell. The comma in the
    // description is deliberate: it has to survive as one field of the comma-separated list.
    const std::string command = kImport +
                                " --data NEWDIR --catalog --title 'MY NEW DATA' --description "
                                "'Acme Tools, Inc.' --category INDUSTRIAL dl/acme.csv";
    Finished run = runIn(dir.path(), command);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("SYMDIR.DAT: NEWDIR added before the last entry\n"), std::string::npos);
    // The description is stored in double quotes because of its comma; the plain category stays
    // unquoted.
    EXPECT_EQ(readFile("NEWDIR.LST"), "ACME,\"Acme Tools, Inc.\",INDUSTRIAL\r\n");
    const std::string catalog =
        "1\r\nSTOCKS,STOCKS.LST,US STOCKS\r\nNEWDIR,NEWDIR.LST,MY NEW DATA\r\nEXIT,NONE,EXIT "
        "PROGRAM\r\n";
    EXPECT_EQ(readFile("SYMDIR.DAT"), catalog);
    // The same command again must succeed on existing data and leave the catalog byte for byte as
    // it was, without a second NEWDIR entry.
    ASSERT_EQ(runIn(dir.path(), command).status, 0);
    EXPECT_EQ(readFile("SYMDIR.DAT"), catalog);

    // What rankora needs besides the imported data: the settings list, the settings file it names,
    // and the OUT directory in which the report appears.
    writeFile("INDSETMN.DAT", "1\r\nINDFAST.DAT,1,TWO COLUMNS\r\n");
    std::filesystem::copy_file(std::string(SOURCE_DIR) + "/example/INDFAST.DAT", "INDFAST.DAT");
    std::filesystem::create_directory("OUT");
    Finished ranked =
        runIn(dir.path(), std::string(RANKORA_PATH) +
                              " --data NEWDIR --settings INDFAST.DAT --report R.TXT --quiet");
    EXPECT_EQ(ranked.status, 0) << ranked.out;
    // The report shows the description in capitals with its comma, so rankora read the quoted list
    // field back as one text.
    EXPECT_NE(readFile("OUT/R.TXT").find(" ACME  ACME TOOLS, INC."), std::string::npos);
}

// The sample's own price files (a zero close, a negative volume, one- and two-digit months)
// go through the import unchanged in what rankora makes of them.
TEST(ImportCommand, PriceFilesImportedRankAsTheOriginals) {
    TempDir dir;
    std::filesystem::copy(std::string(SOURCE_DIR) + "/example", dir.path(),
                          std::filesystem::copy_options::recursive);
    // --list names the sample's own list instead of a new IMPORTED.LST. The import runs before
    // both rankings, so both see the list in the same state.
    Finished run = runIn(dir.path(), kImport + " --data IMPORTED --list STOCKS.LST STOCKS");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string rank =
        std::string(RANKORA_PATH) + " --data STOCKS --settings INDFULL.DAT --quiet --report ";
    ASSERT_EQ(runIn(dir.path(), rank + "ORIGINAL.TXT").status, 0);
    // The originals may go only after their report is written. Renaming the imported directory
    // lets the second ranking run with the same --data STOCKS, so the two commands differ in
    // nothing but the report's name.
    std::filesystem::remove_all("STOCKS");
    std::filesystem::rename("IMPORTED", "STOCKS");
    ASSERT_EQ(runIn(dir.path(), rank + "IMPORTED.TXT").status, 0);
    EXPECT_EQ(readFile("OUT/IMPORTED.TXT"), readFile("OUT/ORIGINAL.TXT"));
    // Equal reports show what rankora made of the rows, not the rows themselves, so one is checked
    // directly: its negative volume must be kept, neither dropped nor made positive.
    EXPECT_NE(
        readFile("STOCKS/ALTX.CSV").find("07/17/2026,112.97,114.22,111.88,113.47,-1294967296\r\n"),
        std::string::npos);
}

}  // namespace
