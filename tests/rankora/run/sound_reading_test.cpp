// One price file that breaks or keeps the format, given to both built programs: rankora
// leaves a broken file out exactly as it leaves out a missing one (the same report, the same
// screen with the fault named instead of FILE NOT FOUND) and corrix ends before it writes
// OUTPUT.CSV, both naming the line; a file that keeps the format reads as the same days
// written by hand. Never a finished run with a silently wrong report or OUTPUT.CSV.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/rankora_texts.h"
#include "tests/support/temp_dir.h"

namespace {

struct Finished {
    int status = -1;
    std::string screen;
    std::string report;  // OUT/R.TXT for rankora, OUTPUT.CSV for corrix
};

int statusOf(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

Finished runRankora() {
    std::filesystem::remove("OUT/R.TXT");
    std::string command = std::string(RANKORA_PATH) +
                          " --data DATA --settings IND1.DAT --report R.TXT < /dev/null"
                          " > screen.txt 2>&1";
    Finished run;
    run.status = statusOf(std::system(command.c_str()));
    run.screen = readFile("screen.txt");
    run.report = readFile("OUT/R.TXT");
    return run;
}

// A 2:1 split on 02/16/2009 with the volume adjusted, on DATA/TEST.CSV.
Finished runCorrix() {
    writeFile("answers.txt", "1\n2\n1\nY\n2009\n2\n16\nDATA/TEST.CSV\n");
    std::string command = std::string(CORRIX_PATH) + " < answers.txt > screen.txt 2>&1";
    Finished run;
    run.status = statusOf(std::system(command.c_str()));
    run.screen = readFile("screen.txt");
    run.report = readFile("OUTPUT.CSV");
    return run;
}

// The days of February 2009 up to `last` with prices that move, oldest first.
std::vector<std::string> februaryLines(double base, int last = 28) {
    std::vector<std::string> lines;
    for (int day = 1; day <= last; ++day) {
        double close = base + 0.25 * day + (day % 3) * 0.5;
        lines.push_back("2/" + std::to_string(day) + "/2009," + std::to_string(close - 0.25) + "," +
                        std::to_string(close + 0.5) + "," + std::to_string(close - 0.5) + "," +
                        std::to_string(close) + "," + std::to_string(1000 + 10 * day));
    }
    return lines;
}

std::string fileOf(const std::vector<std::string>& lines, const char* line_end = "\r\n") {
    std::string text;
    for (const std::string& line : lines)
        text += line + line_end;
    return text;
}

// Three symbols, the middle one TEST; one quiet column.
void makeWorkingDirectory() {
    writeFile("SYMDIR.DAT", "1\r\nDATA,LIST.TXT,STOCKS\r\nX,X,EXIT\r\n");
    writeFile("INDSETMN.DAT", "1\r\nIND1.DAT,1,SETTINGS\r\n");
    writeFile("IND1.DAT", settingsFile(1, 1, "5,1,0.78,0,3,1,COLUMN\r\n"));
    writeFile("LIST.TXT", "GOOD,GOOD ONE,CAT\r\nTEST,THE FILE TRIED,CAT\r\nMORE,ONE MORE,CAT\r\n");
    // A day before the last day of the file tried, so that its date would be the newest.
    writeFile("DATA/GOOD.CSV", fileOf(februaryLines(20, 27)));
    writeFile("DATA/MORE.CSV", fileOf(februaryLines(5, 27)));
    std::filesystem::create_directory("OUT");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

enum class Rankora {
    skipped,         // left out, named while the files are scanned and in the run
    skipped_in_run,  // left out, named in the run; the scan reads the last lines only and
                     // takes the newest date from them
    same_as,         // the report of `rankora_same_as`
    fatal_9,         // the run ends with error 9 naming the file and the line
};

TEST(SoundReading, BothProgramsRefuseABrokenFileNamingTheLineOrReadItAsBefore) {
    const std::vector<std::string> days = februaryLines(10);
    auto with = [&](int line, const std::string& text) {
        std::vector<std::string> lines = days;
        lines[size_t(line - 1)] = text;
        return lines;
    };
    std::vector<std::string> newest_first(days.rbegin(), days.rend());
    std::vector<std::string> out_of_place = days;
    std::swap(out_of_place[9], out_of_place[10]);
    std::vector<std::string> day_twice = days;
    day_twice.insert(day_twice.begin() + 15, days[14]);
    std::vector<std::string> last_day_twice = days;
    last_day_twice.push_back(days.back());
    // A download with Adj Close before the volume: rankora reads it as the volume.
    std::vector<std::string> adj_close, adj_close_as_volume;
    for (const std::string& line : days) {
        size_t volume_at = line.rfind(',');
        size_t close_at = line.rfind(',', volume_at - 1);
        std::string close = line.substr(close_at, volume_at - close_at);
        adj_close.push_back(line.substr(0, volume_at) + close + line.substr(volume_at));
        adj_close_as_volume.push_back(line.substr(0, volume_at) + close);
    }
    std::string bare_cr = fileOf(days);
    bare_cr.replace(bare_cr.find("2/6/2009") - 2, 2, "\r");

    struct Case {
        const char* name;
        std::string file;
        Rankora rankora;
        std::string rankora_text;  // the fault named, or the file that reads the same
        std::string corrix_text;   // the message of corrix, or the file that reads the same
        bool corrix_refuses;
    };
    const Case cases[] = {
        {"newest first", fileOf(newest_first), Rankora::skipped, "DATES OUT OF ORDER AT LINE 2",
         "DATA/TEST.CSV LINE 2: DATES OUT OF ORDER: 2/27/2009 IS NOT LATER THAN 2/28/2009", true},
        {"one line out of place", fileOf(out_of_place), Rankora::skipped_in_run,
         "DATES OUT OF ORDER AT LINE 11",
         "DATA/TEST.CSV LINE 11: DATES OUT OF ORDER: 2/10/2009 IS NOT LATER THAN 2/11/2009", true},
        {"a day twice", fileOf(day_twice), Rankora::skipped_in_run, "DATES OUT OF ORDER AT LINE 16",
         "DATA/TEST.CSV LINE 16: DATES OUT OF ORDER: 2/15/2009 IS NOT LATER THAN 2/15/2009", true},
        {"the last day twice", fileOf(last_day_twice), Rankora::skipped,
         "DATES OUT OF ORDER AT LINE 29", "DATA/TEST.CSV LINE 29: DATES OUT OF ORDER", true},
        {"a null row", fileOf(with(12, "2/12/2009,null,null,null,null,null")),
         Rankora::skipped_in_run, "NOT A NUMBER AT LINE 12",
         "DATA/TEST.CSV LINE 12: THE OPEN \"null\" IS NOT A NUMBER", true},
        {"a null last row", fileOf(with(28, "2/28/2009,null,null,null,null,null")),
         Rankora::skipped, "NOT A NUMBER AT LINE 28",
         "DATA/TEST.CSV LINE 28: THE OPEN \"null\" IS NOT A NUMBER", true},
        {"an empty field", fileOf(with(12, "2/12/2009,13,,12,13.5,1120")), Rankora::same_as,
         fileOf(with(12, "2/12/2009,13,0,12,13.5,1120")),
         fileOf(with(12, "2/12/2009,13,0,12,13.5,1120")), false},
        // rankora repairs a close of 0 (and the zero prices beside it); corrix keeps it.
        {"a written 0 close", fileOf(with(12, "2/12/2009,0,0,0,0,1120")), Rankora::same_as,
         fileOf(with(12, "2/12/2009,.001,.001,.001,.001,1120")),
         fileOf(with(12, "2/12/2009,0.0,0.00,0,.0,1120")), false},
        // rankora reads six fields and leaves the rest; corrix takes six fields only.
        {"seven fields", fileOf(adj_close), Rankora::same_as, fileOf(adj_close_as_volume),
         "DATA/TEST.CSV LINE 1 HAS 7 FIELDS; A RECORD NEEDS SIX", true},
        // corrix ends a line at a bare CR; rankora sees one line of eleven fields.
        {"a bare CR", bare_cr, Rankora::fatal_9, "PRICE FILE TEST.CSV LINE 5: PRICE LINE 2/5/2009",
         fileOf(days), false},
    };

    TempDir dir;
    makeWorkingDirectory();
    const Finished missing = runRankora();
    ASSERT_EQ(missing.status, 0) << missing.screen;
    ASSERT_EQ(occurrences(missing.screen, " TEST, * FILE NOT FOUND *\n"), 2) << missing.screen;
    ASSERT_NE(missing.screen.find(".CSV END DATE:  02/27/2009"), std::string::npos);
    ASSERT_NE(missing.report.find("GOOD ONE"), std::string::npos);
    ASSERT_NE(missing.report.find("ONE MORE"), std::string::npos);
    const std::string previous_output = "02/01/2009,1,1,1,1,1\r\n";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("DATA/TEST.CSV", c.file);
        Finished ranked = runRankora();
        std::string named = " TEST, * " + c.rankora_text + " *\n";
        switch (c.rankora) {
            case Rankora::skipped:
            case Rankora::skipped_in_run: {
                EXPECT_EQ(ranked.status, 0) << ranked.screen;
                EXPECT_EQ(ranked.report, missing.report);
                std::string expected = missing.screen;
                if (c.rankora == Rankora::skipped_in_run) {
                    expected = replaced(expected, "\n TEST, * FILE NOT FOUND *\n.", ".");
                    expected = replaced(expected, ".CSV END DATE:  02/27/2009",
                                        ".CSV END DATE:  02/28/2009");
                }
                EXPECT_EQ(ranked.screen, replaced(expected, " TEST, * FILE NOT FOUND *\n", named));
                break;
            }
            case Rankora::same_as: {
                EXPECT_EQ(ranked.status, 0) << ranked.screen;
                EXPECT_NE(ranked.report.find("THE FILE TRIED"), std::string::npos);
                writeFile("DATA/TEST.CSV", c.rankora_text);
                Finished by_hand = runRankora();
                EXPECT_EQ(ranked.report, by_hand.report);
                EXPECT_EQ(ranked.screen, by_hand.screen);
                break;
            }
            case Rankora::fatal_9:
                EXPECT_EQ(ranked.status, 9);
                EXPECT_NE(ranked.screen.find("ERROR #9: SUBSCRIPT OUT OF RANGE\n" + c.rankora_text),
                          std::string::npos)
                    << ranked.screen;
                EXPECT_EQ(ranked.report, "");
                break;
        }

        writeFile("DATA/TEST.CSV", c.file);
        writeFile("OUTPUT.CSV", previous_output);
        Finished corrected = runCorrix();
        if (c.corrix_refuses) {
            EXPECT_EQ(corrected.status, 1);
            EXPECT_NE(corrected.screen.find("\n" + c.corrix_text), std::string::npos)
                << corrected.screen;
            EXPECT_EQ(corrected.report, previous_output);
        } else {
            EXPECT_EQ(corrected.status, 0) << corrected.screen;
            writeFile("DATA/TEST.CSV", c.corrix_text);
            Finished by_hand = runCorrix();
            EXPECT_EQ(by_hand.status, 0);
            EXPECT_EQ(corrected.report, by_hand.report);
            EXPECT_NE(corrected.report.find("2/15/2009"), std::string::npos);
        }
    }
}

}  // namespace
