// Whole corrix runs with scripted answers on small price files: OUTPUT.CSV is compared byte
// for byte with files worked out by hand, and every failure must leave a previous
// OUTPUT.CSV untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "corrix/corrix.h"
#include "platform/console.h"
#include "tests/corrix/corrix_test_support.h"

namespace {

using corrix_test::filesBelow;
using corrix_test::fixturePath;
using corrix_test::readFile;
using corrix_test::WorkDirectory;
using corrix_test::writeFile;

// Its single row differs from the results the tests expect, so a run that fails to replace the
// file, or replaces it when it must not, shows up.
const std::string kPrevious = "06/01/2009,1,1,1,1,1\r\n";

struct RunResult {
    int code = 0;
    std::string screen;
    int discard_calls = 0;
};

// Runs the program in this process on a console that hands out the answers in order. When they run
// out, the next question ends the run with error 62, so a list that is too short shows up as a
// failure. The results are copied out because the console ends with this function.
RunResult runWith(const std::vector<std::string>& answers) {
    platform::ScriptedConsole console(answers);
    ConsoleOut out{&console};
    RunResult result;
    result.code = runCorrixProgram(out);
    result.screen = console.output;
    result.discard_calls = console.discard_calls;
    return result;
}

// Answers: type, (left, right, volume flag) or dividend, year, month, day, file name.
std::vector<std::string> splitAnswers(std::string flag, std::string file) {
    // Eight answers make a complete split run of 2:1 on 06/15/2009; the flag is text, so a test
    // can pass an empty answer or a whole word.
    return {"1", "2", "1", std::move(flag), "2009", "6", "15", std::move(file)};
}
// The type is a parameter because several answers lead to the dividend questions, among them 2, 3
// and an empty one. The rest is a dividend of 0.50 on 06/15/2009.
std::vector<std::string> dividendAnswers(std::string type, std::string file) {
    return {std::move(type), "0.50", "2009", "6", "15", std::move(file)};
}

// Runs that must succeed: each case places a fixture, answers the questions and compares the
// resulting file with a fixture of the expected bytes.
TEST(CorrixRun, AdjustsTheRowsBeforeTheAdjustmentDate) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        const char* fixture;
        const char* placed_as;  // where the input file lies in the working directory
        const char* expected;
    };
    // The price factor for a split is the right side over the left: 1/2 for 2:1, about 2/3 for
    // 3:2. For 3:2 the single nearest 2/3 is slightly above it, so 1000 / F falls just below 1500.
    // For a dividend the factor is (close - amount) / close: (25 - 0.50) / 25 = 0.98. The type 0.5
    // shows that halves round to even: rounded up it would be 1, a split, and the later answers
    // would no longer fit the questions.
    const Case cases[] = {
        // 2:1 on 06/15/2009: the rows dated before it halve, the volume doubles with Y.
        {"split Y", splitAnswers("Y", "SPLIT.CSV"), "SPLIT.CSV", "SPLIT.CSV",
         "split_volume.expected"},
        {"split y", splitAnswers("y", "SPLIT.CSV"), "SPLIT.CSV", "SPLIT.CSV",
         "split_volume.expected"},
        // Enter keeps N; YES is not a single Y.
        {"split N kept", splitAnswers("", "SPLIT.CSV"), "SPLIT.CSV", "SPLIT.CSV",
         "split_no_volume.expected"},
        {"split YES", splitAnswers("YES", "SPLIT.CSV"), "SPLIT.CSV", "SPLIT.CSV",
         "split_no_volume.expected"},
        // Blanks around a number are ignored; 5.5 rounds to the even 6.
        {"answers read as numbers",
         {" 1", "2 ", "1.0", "Y", "2009", "5.5", "15.49", "SPLIT.CSV"},
         "SPLIT.CSV",
         "SPLIT.CSV",
         "split_volume.expected"},
        // A directory in the name, with "\" or "/" and in other letter case.
        {"backslash directory", splitAnswers("Y", "DATA\\SPLIT.CSV"), "SPLIT.CSV", "DATA/SPLIT.CSV",
         "split_volume.expected"},
        {"slash directory, lower case", splitAnswers("Y", "data/split.csv"), "SPLIT.CSV",
         "DATA/SPLIT.CSV", "split_volume.expected"},
        // F is the single nearest 2/3: prices in single precision, volume 1000 / F in double.
        {"split 3:2",
         {"1", "3", "2", "Y", "2009", "1", "7", "THREE_TWO.CSV"},
         "THREE_TWO.CSV",
         "THREE_TWO.CSV",
         "three_two.expected"},
        // 1:7: R is the single nearest 1/7, so F falls just short of 7.
        {"reverse split 1:7",
         {"1", "1", "7", "Y", "2009", "3", "3", "REVERSE.CSV"},
         "REVERSE.CSV",
         "REVERSE.CSV",
         "reverse.expected"},
        // Dividend 0.50 at the close 25.00 of 06/12: G = 0.98; the header is not copied.
        {"dividend type 2", dividendAnswers("2", "DIVIDEND.CSV"), "DIVIDEND.CSV", "DIVIDEND.CSV",
         "dividend.expected"},
        {"dividend type 3", dividendAnswers("3", "DIVIDEND.CSV"), "DIVIDEND.CSV", "DIVIDEND.CSV",
         "dividend.expected"},
        {"dividend empty type", dividendAnswers("", "DIVIDEND.CSV"), "DIVIDEND.CSV", "DIVIDEND.CSV",
         "dividend.expected"},
        {"type 0.5 rounds to 0", dividendAnswers("0.5", "DIVIDEND.CSV"), "DIVIDEND.CSV",
         "DIVIDEND.CSV", "dividend.expected"},
        {"type 2.5 rounds to 2", dividendAnswers("2.5", "DIVIDEND.CSV"), "DIVIDEND.CSV",
         "DIVIDEND.CSV", "dividend.expected"},
        // An amount may be written as the prompt shows it, with a dollar sign.
        {"dividend with a dollar sign",
         {"2", "$0.50", "2009", "6", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "DIVIDEND.CSV",
         "dividend.expected"},
        // Saturday 06/13/2009: Friday stays, Thursday and Wednesday take G from Thursday.
        {"weekend date",
         {"2", ".5", "2009", "6", "13", "WEEKEND.CSV"},
         "WEEKEND.CSV",
         "WEEKEND.CSV",
         "weekend.expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDirectory dir;
        writeFile(c.placed_as, readFile(fixturePath(c.fixture)));
        // A successful run must replace this earlier row, not add to it.
        writeFile("OUTPUT.CSV", kPrevious);

        RunResult result = runWith(c.answers);

        EXPECT_EQ(result.code, 0) << result.screen;
        EXPECT_EQ(readFile("OUTPUT.CSV"), readFile(fixturePath(c.expected)));
        // The listing holds files by their path below the directory, so it proves that no
        // temporary file is left beside the input and the result.
        EXPECT_EQ(filesBelow(dir.path), (std::set<std::string>{c.placed_as, "OUTPUT.CSV"}));
    }
}

// The text up to the first question, the same for splits and dividends. It is compared character
// for character, so a changed blank or line end in the program must be changed here too.
const std::string kIntroduction =
    "\n"
    "  CORRIX v1.05\n"
    "  21 JUNE 2009\n"
    "\n"
    "  SPLIT OR DIVIDEND ADJUST A .CSV FILE USED BY RANKORA & TAVELL\n"
    "  1. USING LOMMEX, DOWNLOAD A CORRIXED ___.CSV FILE\n"
    "  2. ADD A MISSING SPLIT OR DIVIDEND TO THE ___.CSV WITH THIS PROGRAM\n"
    "\n"
    "  INPUT FILE NAME: ___.CSV\n"
    "    INCLUDE DIRECTORY IF NEEDED,  DATA\\IBM.CSV\n"
    "  OUTPUT FILE NAME IS: OUTPUT.CSV\n"
    "\n"
    "\n"
    " ADJUSTMENT TYPE:\n"
    "   1 = SPLIT\n"
    "   2 = DIVIDEND\n";

// Both screen cases answer 2009, 6 and 15, so the answers are part of this text; just the file
// name varies and is filled in by withFile.
const std::string kDateAndFile =
    "\n"
    " ( ALL DATES ADJUSTED ARE LESS THAN 'ADJUSTMENT DATE:' )\n"
    " ADJUSTMENT DATE:\n"
    "   ENTER YEAR (####) ? 2009\n"
    "   ENTER MONTH  (##) ? 6\n"
    "   ENTER DAY    (##) ? 15\n"
    "\n"
    "\n"
    " ENTER INPUT .CSV FILE NAME: ? %FILE%\n"
    "\n"
    "FINISHED\n";

// Works on its own copy of the text, so the shared constant stays as it is. The text must contain
// the six characters of %FILE%: without them find returns npos and replace throws.
std::string withFile(std::string text, const std::string& file) {
    return text.replace(text.find("%FILE%"), 6, file);
}

// Compares the whole screen of a run, questions and echoed answers included, and counts how often
// waiting keys are thrown away.
TEST(CorrixRun, ScreenShowsTheQuestionsAndDiscardsTypedAheadKeysBeforeEachReader) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        const char* fixture;
        std::string screen;
        int discards;  // every number and text reader; not the file-name question
    };
    // The split run has seven readers that discard: type, left side, right side, volume flag,
    // year, month and day. The dividend run has five, since one amount takes the place of the two
    // sides and the flag. The closing line repeats the row dates as the file writes them, which is
    // why 6-12-2009 appears beside 06/10/2009.
    const Case cases[] = {
        {"split", splitAnswers("Y", "SPLIT.CSV"), "SPLIT.CSV",
         "<CLS>" + kIntroduction +
             " ENTER ADJUSTMENT TYPE ? 1\n"
             "\n"
             " SPLIT RATIO (2:1):\n"
             "   ENTER LEFT SIDE OF RATIO ? 2\n"
             "   ENTER RIGHT SIDE OF RATIO ? 1\n"
             "\n"
             " SPLIT VOLUME ADJUSTED (Y/N)  [ N ] ? Y\n" +
             withFile(kDateAndFile, "SPLIT.CSV") +
             "3 ROWS ADJUSTED, 06/10/2009 TO 6-12-2009, WRITTEN TO OUTPUT.CSV\n",
         7},
        {"dividend", dividendAnswers("2", "DIVIDEND.CSV"), "DIVIDEND.CSV",
         "<CLS>" + kIntroduction +
             " ENTER ADJUSTMENT TYPE ? 2\n"
             "\n"
             " DIVIDEND PRICE ($1.254):\n"
             "   ENTER DIVIDEND PRICE ? 0.50\n" +
             withFile(kDateAndFile, "DIVIDEND.CSV") +
             "3 ROWS ADJUSTED, 06/10/2009 TO 06/12/2009, WRITTEN TO OUTPUT.CSV\n",
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDirectory dir;
        writeFile(c.fixture, readFile(fixturePath(c.fixture)));
        platform::ScriptedConsole console(c.answers);
        // With this set, clearing the screen leaves the mark <CLS> in the output, so the test can
        // see that it happens once, before the introduction.
        console.mark_effects = true;
        // Two keys are waiting before the run starts. The expected screens show the scripted
        // answers alone, so neither key may be taken for an answer.
        console.keys = {'Y', '\r'};
        ConsoleOut out{&console};

        EXPECT_EQ(runCorrixProgram(out), 0);
        EXPECT_EQ(console.output, c.screen);
        EXPECT_EQ(console.discard_calls, c.discards);
    }
}

// Runs that must fail: the exit status, the message, the closing line and the files left in the
// directory are checked together.
TEST(CorrixRun, FailuresEndTheRunWithAMessageAndKeepThePreviousOutput) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> answers;
        const char* message;
        int status = 1;  // the error number behind the message, 1 when there is none
    };
    const std::string good = "06/10/2009,1,2,3,4,5\r\n";
    // The limits behind the numeric cases: a single ends near 3.4E38, so 1E39 does not fit, and
    // 3E38 with the factor 2 of a 1:2 split gives 6E38. The ratio 1E-30:1E30 is 1E-60, which
    // becomes 0 in single precision, so the factor would divide by 0. A year of 40000 is above
    // 32767, the largest signed 16-bit number. Cases that fail during the questions list no files,
    // and their answers stop where the run should end.
    const Case cases[] = {
        {"missing file",
         {},
         dividendAnswers("2", "NOPE.CSV"),
         "CANNOT OPEN THE INPUT FILE NOPE.CSV: FILE NOT FOUND (ERROR #53)",
         53},
        {"missing directory",
         {},
         dividendAnswers("2", "NODIR\\NOPE.CSV"),
         "CANNOT OPEN THE INPUT FILE NODIR\\NOPE.CSV: PATH NOT FOUND (ERROR #76)",
         76},
        {"empty file",
         {{"EMPTY.CSV", ""}},
         dividendAnswers("2", "EMPTY.CSV"),
         "EMPTY.CSV HAS NO DATA ROWS"},
        {"header only",
         {{"HEAD.CSV", "Date,Open,High,Low,Close,Volume\r\n\r\n"}},
         dividendAnswers("2", "HEAD.CSV"),
         "HEAD.CSV HAS A HEADER LINE BUT NO DATA ROWS"},
        {"five fields",
         {{"SHORT.CSV", good + "06/11/2009,1,2,3,4,5\r\n06/12/2009,1,2,3,4\r\n"}},
         dividendAnswers("2", "SHORT.CSV"),
         "SHORT.CSV LINE 3 HAS 5 FIELDS; A RECORD NEEDS SIX: DATE, OPEN, HIGH, LOW, CLOSE, "
         "VOLUME"},
        // A comma at the end of a line is a seventh, empty field.
        {"trailing comma",
         {{"TRAIL.CSV", good + "06/11/2009,1,2,3,4,5,\r\n"}},
         dividendAnswers("2", "TRAIL.CSV"),
         "TRAIL.CSV LINE 2 HAS 7 FIELDS; A RECORD NEEDS SIX"},
        {"text for the volume",
         {{"NAVOL.CSV", good + "06/11/2009,1,2,3,4,n/a\r\n"}},
         dividendAnswers("2", "NAVOL.CSV"),
         "NAVOL.CSV LINE 2: THE VOLUME \"n/a\" IS NOT A NUMBER"},
        {"a price in quotes is cleaned, text in quotes is not a number",
         {{"QUOTE.CSV", good + "06/11/2009,\"1\",2,3,\"#N/A\",5\r\n"}},
         dividendAnswers("2", "QUOTE.CSV"),
         "QUOTE.CSV LINE 2: THE CLOSE \"#N/A\" IS NOT A NUMBER"},
        {"record across two lines",
         {{"WRAP.CSV", "06/10/2009,1,2,3\r\n4,5\r\n"}},
         dividendAnswers("2", "WRAP.CSV"),
         "WRAP.CSV LINE 1 HAS 4 FIELDS"},
        {"blank line inside the data",
         {{"GAP.CSV", good + "\r\n" + good}},
         dividendAnswers("2", "GAP.CSV"),
         "GAP.CSV LINE 2 IS BLANK"},
        {"date without separators",
         {{"NODATE.CSV", "Date,Open,High,Low,Close,Volume\r\n20090610,1,2,3,4,5\r\n"}},
         dividendAnswers("2", "NODATE.CSV"),
         "NODATE.CSV LINE 2: THE DATE \"20090610\" DOES NOT HOLD MONTH, DAY AND YEAR"},
        {"year first",
         {{"ISO.CSV", good + "2009-06-11,1,2,3,4,5\r\n"}},
         dividendAnswers("2", "ISO.CSV"),
         "ISO.CSV LINE 2: THE DATE \"2009-06-11\" DOES NOT HOLD MONTH, DAY AND YEAR"},
        {"second header line is data",
         {{"TWICE.CSV", "Date,O,H,L,C,V\r\nDate,O,H,L,C,V\r\n" + good}},
         dividendAnswers("2", "TWICE.CSV"),
         "TWICE.CSV LINE 2: THE DATE \"Date\" DOES NOT HOLD MONTH, DAY AND YEAR"},
        {"close beyond the single range",
         {{"HUGE.CSV", good + "06/11/2009,1,2,3,1E39,5\r\n" + good}},
         dividendAnswers("2", "HUGE.CSV"),
         "HUGE.CSV LINE 2: A NUMBER IS BEYOND THE RANGE OF ITS FIELD (ERROR #6: OVERFLOW)",
         6},
        {"adjusted price beyond the single range",
         {{"BIG.CSV", "06/10/2009,3E38,3E38,3E38,3E38,5\r\n06/15/2009,1,1,1,1,1\r\n"}},
         {"1", "1", "2", "N", "2009", "6", "15", "BIG.CSV"},
         "BIG.CSV LINE 1: AN ADJUSTED PRICE IS BEYOND THE SINGLE-PRECISION RANGE"},
        {"split ratio without a factor",
         {},
         {"1", "1E-30", "1E30"},
         "THE SPLIT RATIO 1E-30:1E+30 GIVES NO PRICE FACTOR (ERROR #11: DIVISION BY ZERO)"},
        {"no row before the adjustment date",
         {{"LATE.CSV", "06/16/2009,1,2,3,4,5\r\n06/17/2009,1,2,3,4,5\r\n"}},
         dividendAnswers("2", "LATE.CSV"),
         "NO ROW OF LATE.CSV LIES BEFORE THE ADJUSTMENT DATE: NOTHING TO ADJUST"},
        {"dividend close 0",
         {{"ZERO.CSV", good + "06/11/2009,1,1,1,0,5\r\n06/15/2009,1,2,3,4,5\r\n"}},
         dividendAnswers("2", "ZERO.CSV"),
         "ZERO.CSV LINE 2: THE DIVIDEND FACTOR WOULD BE TAKEN FROM A CLOSE OF 0"},
        {"answers end", {}, {"1", "2"}, "ERROR #62: INPUT PAST END OF FILE", 62},
        {"year beyond 16 bits",
         {},
         {"2", "0.50", "40000"},
         "THE ANSWER \"40000\" IS OUT OF RANGE (ERROR #6: OVERFLOW)",
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDirectory dir;
        for (const auto& [name, bytes] : c.files)
            writeFile(name, bytes);
        writeFile("OUTPUT.CSV", kPrevious);
        // Taken after the input and OUTPUT.CSV are written, so the comparison at the end finds a
        // temporary file left behind as well as a file that vanished.
        std::set<std::string> before = filesBelow(dir.path);

        RunResult result = runWith(c.answers);

        EXPECT_EQ(result.code, c.status);
        // The message must begin a line, but its end is left open, so a case may give just the
        // first part of a long message, as the one with seven fields does.
        EXPECT_NE(result.screen.find(std::string("\n") + c.message), std::string::npos)
            << result.screen;
        EXPECT_NE(result.screen.find("ENDING PROGRAM, OUTPUT.CSV NOT WRITTEN\n"),
                  std::string::npos);
        // The word marks success, so a failed run must not show it anywhere on the screen.
        EXPECT_EQ(result.screen.find("FINISHED"), std::string::npos);
        EXPECT_EQ(readFile("OUTPUT.CSV"), kPrevious);
        EXPECT_EQ(filesBelow(dir.path), before);
    }
}

// The search goes on one character after the start of the last match, so overlapping matches count
// too: "aa" occurs twice in "aaa".
int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Each case puts one bad answer into an otherwise complete list and follows it with a good one.
// The run must then end as if the bad answer had not been given.
TEST(CorrixRun, NonsenseAnswersAreRefusedAndAskedAgain) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        const char* fixture;
        std::string refusal;   // the message of the refused answer
        const char* question;  // asked once more after it
        const char* expected;
    };
    const std::string not_a_number = "IS NOT A NUMBER; ENTER A NUMBER SUCH AS 2 OR 1.254";
    const std::string side = "A SIDE OF THE RATIO MUST BE ABOVE 0, FOR EXAMPLE 2 OF 2:1";
    // The amount is compared with the close of the last row before the adjustment date, so this
    // message can appear only after the file has been read.
    const std::string below_close =
        "THE DIVIDEND MUST BE BELOW THE CLOSE OF 25 ON 06/12/2009, THE LAST ROW BEFORE THE "
        "ADJUSTMENT DATE";
    // The replacement normally follows the bad answer directly. In the two cases about the close
    // it comes after the file name, because the amount is asked again once the rows are known. An
    // amount of 25 is refused like 500: the factor would be (25 - 25) / 25 = 0, and for 500 it
    // would be -19. A dollar sign passes for the amount but not for the year, and an empty answer
    // leaves a number at 0, which a month or a side of the ratio cannot be. The limit for the day
    // depends on the year and month already given.
    const Case cases[] = {
        {"type not a number",
         {"abc", "2", "0.50", "2009", "6", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "\"abc\" " + not_a_number,
         " ENTER ADJUSTMENT TYPE ",
         "dividend.expected"},
        {"decimal comma",
         {"2", "0,50", "0.50", "2009", "6", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "\"0,50\" " + not_a_number,
         "   ENTER DIVIDEND PRICE ",
         "dividend.expected"},
        {"dollar sign on a date",
         {"2", "0.50", "$2009", "2009", "6", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "\"$2009\" " + not_a_number,
         "   ENTER YEAR (####) ",
         "dividend.expected"},
        {"negative left side",
         {"1", "-2", "2", "1", "Y", "2009", "6", "15", "SPLIT.CSV"},
         "SPLIT.CSV",
         side,
         "   ENTER LEFT SIDE OF RATIO ",
         "split_volume.expected"},
        {"right side 0",
         {"1", "2", "0", "1", "Y", "2009", "6", "15", "SPLIT.CSV"},
         "SPLIT.CSV",
         side,
         "   ENTER RIGHT SIDE OF RATIO ",
         "split_volume.expected"},
        {"right side left at 0",
         {"1", "2", "", "1", "Y", "2009", "6", "15", "SPLIT.CSV"},
         "SPLIT.CSV",
         side,
         "   ENTER RIGHT SIDE OF RATIO ",
         "split_volume.expected"},
        {"dividend without a digit",
         {"2", ".", "0.50", "2009", "6", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "\".\" " + not_a_number,
         "   ENTER DIVIDEND PRICE ",
         "dividend.expected"},
        {"month 13",
         {"2", "0.50", "2009", "13", "6", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "THE MONTH MUST BE 1 TO 12",
         "   ENTER MONTH  (##) ",
         "dividend.expected"},
        {"month 120",
         {"2", "0.50", "2009", "120", "6", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "THE MONTH MUST BE 1 TO 12",
         "   ENTER MONTH  (##) ",
         "dividend.expected"},
        {"month left at 0",
         {"2", "0.50", "2009", "", "6", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "THE MONTH MUST BE 1 TO 12",
         "   ENTER MONTH  (##) ",
         "dividend.expected"},
        {"day 40",
         {"2", "0.50", "2009", "6", "40", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "THE DAY MUST BE 1 TO 30 IN MONTH 6 OF 2009",
         "   ENTER DAY    (##) ",
         "dividend.expected"},
        {"day 31 of June",
         {"2", "0.50", "2009", "6", "31", "15", "DIVIDEND.CSV"},
         "DIVIDEND.CSV",
         "THE DAY MUST BE 1 TO 30 IN MONTH 6 OF 2009",
         "   ENTER DAY    (##) ",
         "dividend.expected"},
        {"dividend above the close",
         {"2", "500", "2009", "6", "15", "DIVIDEND.CSV", "0.50"},
         "DIVIDEND.CSV",
         below_close,
         "   ENTER DIVIDEND PRICE ",
         "dividend.expected"},
        {"dividend at the close",
         {"2", "$25", "2009", "6", "15", "DIVIDEND.CSV", "$.5"},
         "DIVIDEND.CSV",
         below_close,
         "   ENTER DIVIDEND PRICE ",
         "dividend.expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDirectory dir;
        writeFile(c.fixture, readFile(fixturePath(c.fixture)));

        RunResult result = runWith(c.answers);

        EXPECT_EQ(result.code, 0) << result.screen;
        // The line breaks around the refusal make it match a whole line, indented by three blanks.
        // One match shows that the second answer was accepted.
        EXPECT_EQ(occurrences(result.screen, std::string("\n   ") + c.refusal + "\n"), 1)
            << result.screen;
        // Two matches are the first question and its repetition; a third would mean that the good
        // answer was refused too.
        EXPECT_EQ(occurrences(result.screen, c.question), 2) << result.screen;
        EXPECT_EQ(readFile("OUTPUT.CSV"), readFile(fixturePath(c.expected)));
    }
}

TEST(CorrixRun, ARefusedAnswerIsAskedUntilTheInputEnds) {
    WorkDirectory dir;
    // After the type, the answers 0, -1 and an empty one, which leaves 0, are refused in turn. The
    // fourth time the question finds no answer, so it appears four times, the right side is never
    // reached, and the run ends with 62 rather than looping.
    RunResult result = runWith({"1", "0", "-1", ""});
    EXPECT_EQ(result.code, 62);
    EXPECT_EQ(occurrences(result.screen, "   ENTER LEFT SIDE OF RATIO "), 4) << result.screen;
    EXPECT_EQ(result.screen.find("ENTER RIGHT SIDE"), std::string::npos);
    EXPECT_NE(result.screen.find("ERROR #62: INPUT PAST END OF FILE"), std::string::npos);
}

TEST(CorrixRun, AnOutputCsvThatCannotBeWrittenEndsTheRunWithoutFinished) {
    WorkDirectory dir;
    writeFile("DIVIDEND.CSV", readFile(fixturePath("DIVIDEND.CSV")));
    // A directory under the output name makes the write fail after the questions and the input
    // have gone well, so the error arises at the last stage of the run.
    std::filesystem::create_directory("OUTPUT.CSV");

    RunResult result = runWith(dividendAnswers("2", "DIVIDEND.CSV"));

    // The status is the error number from the message, as with 53 and 76 for an input that cannot
    // be opened.
    EXPECT_EQ(result.code, 75);
    EXPECT_NE(result.screen.find("\nERROR #75: PATH/FILE ACCESS ERROR\nWRITING OUTPUT.CSV\n"
                                 "ENDING PROGRAM, OUTPUT.CSV NOT WRITTEN\n"),
              std::string::npos)
        << result.screen;
    EXPECT_EQ(result.screen.find("FINISHED"), std::string::npos);
    // The directory that stood in the way must still be there; a failed write may not remove it to
    // make room.
    EXPECT_TRUE(std::filesystem::is_directory("OUTPUT.CSV"));
    // The listing leaves directories out, so OUTPUT.CSV does not appear in it and the input is the
    // one file expected; a temporary file left by the failed write would show here.
    EXPECT_EQ(filesBelow(dir.path), std::set<std::string>{"DIVIDEND.CSV"});
}

}  // namespace
