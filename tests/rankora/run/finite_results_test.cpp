// Settings and price files that drive a result beyond the numbers: the run ends when the
// result is stored, naming the symbol, the column and the value, and no output holds a NaN
// or an infinity. Runs the built program on the sample.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Paths are relative, so the caller must already be in its temporary directory. OUT is emptied
// after the copy, so what a test finds there was put there by the test or by the run.
void copySample() {
    fs::copy(std::string(SOURCE_DIR) + "/example", ".", fs::copy_options::recursive);
    fs::remove_all("OUT");
    fs::create_directory("OUT");
}

// Rewrites every price line of the data directory's files with `change`.
void changePrices(const std::string& data,
                  const std::function<std::string(int, std::string)>& change) {
    for (const auto& entry : fs::directory_iterator(data)) {
        std::string text = readFile(entry.path().string());
        std::string changed;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // A last line without a line end runs to the end of the text; start then moves past
            // the size and the loop stops.
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            // Without this the carriage return would stay on the volume, and a change that appends
            // text would put it after the return.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // date,open,high,low,close,volume: fields 1 to 5 change.
            std::string out;
            size_t field_start = 0;
            for (int field = 0; field < 6; ++field) {
                size_t comma = line.find(',', field_start);
                // With no further comma the count is still huge, and substr cuts it at the end of
                // the line, which gives the last field.
                std::string value = line.substr(field_start, comma - field_start);
                if (field > 0) out += ',';
                out += field == 0 ? value : change(field, value);
                // A line with fewer than six fields ends here with the fields it has; a blank line
                // stays blank.
                if (comma == std::string::npos) break;
                field_start = comma + 1;
            }
            changed += out + "\r\n";
            start = end + 1;
        }
        writeFile(entry.path().string(), changed);
    }
}

void changeSettingsLine(const std::string& file, int line_number, const std::string& from,
                        const std::string& to) {
    std::string text = readFile(file);
    size_t at = 0;
    for (int line = 1; line < line_number; ++line)
        at = text.find('\n', at) + 1;
    // Guards against a sample whose records have moved. A mismatch fails the test and leaves this
    // function before the file is written.
    ASSERT_EQ(text.compare(at, from.size(), from), 0) << file << " line " << line_number;
    text.replace(at, from.size(), to);
    writeFile(file, text);
}

int runRankora(const std::string& arguments) {
    std::string command = std::string(RANKORA_PATH) + " " + arguments + " > run.log 2>&1";
    int raw = std::system(command.c_str());
    // A program ended by a signal has no exit status; -1 matches none of the expected ones.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(FiniteResults, AResultBeyondTheNumbersEndsTheRunWhenStored) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* data;
        const char* settings;
        int status;
        const char* message;  // the line naming symbol, column and value
    };
    const Case cases[] = {
        {"an EMA K multiplier of 10 on record 15",
         [] { changeSettingsLine("INDPART.DAT", 15, "1.0,1,", "10,1,"); }, "FUNDS", "INDPART.DAT",
         6, "SYMBOL SPXE, MA_PCT_1: NAN, NOT A NUMBER THAT CAN BE REPORTED"},
        {"a multiplier of -0.5 on record 15",
         [] { changeSettingsLine("INDPART.DAT", 15, "1.0,1,", "-0.5,1,"); }, "FUNDS", "INDPART.DAT",
         6, "SYMBOL SPXE, MA_PCT_1: NAN, NOT A NUMBER THAT CAN BE REPORTED"},
        {"volumes of 1e36",
         [] {
             // 1e36 is still below the largest single, about 3.4e38, so the value expected to fail
             // is the computed MFI, not the volume as written.
             changePrices("STOCKS",
                          [](int field, std::string v) { return field == 5 ? "1e36" : v; });
         },
         "STOCKS", "INDFAST.DAT", 6,
         "SYMBOL ALTX, COLUMN 1 MFI: NAN, NOT A NUMBER THAT CAN BE REPORTED"},
        {"prices times 1e30",
         [] {
             // Fields 1 to 4 are the prices: 50.25 becomes 50.25e30, while the volume stays as it
             // was.
             changePrices("STOCKS",
                          [](int field, std::string v) { return field < 5 ? v + "e30" : v; });
         },
         "STOCKS", "INDFULL.DAT", 6,
         "SYMBOL ALTX, TS_STOP: INF, NOT A NUMBER THAT CAN BE REPORTED"},
        // Subnormal singles stay numbers all the way: the run finishes.
        {"subnormal prices",
         [] {
             // A price of 50 becomes 5e-39, below the smallest normal single (about 1.18e-38) but
             // not zero.
             changePrices("STOCKS",
                          [](int field, std::string v) { return field < 5 ? v + "e-40" : v; });
         },
         "STOCKS", "INDFULL.DAT", 0, " FOR RESULTS, READ R.TXT FILE IN 'OUT' DIRECTORY"},
    };
    // The word must start the text or follow a comma, a blank, a parenthesis or an equals sign,
    // with an optional minus: ",-inf" matches, the letters inside FINANCE do not.
    const std::regex not_a_number("(^|[,\\s(=])-?(nan|inf)", std::regex::icase);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copySample();
        c.prepare();
        // Written after copySample, which would delete them. Their known text shows later whether
        // a failed run touched the report or the export.
        writeFile("OUT/R.TXT", "earlier report\r\n");
        writeFile("OUT/R.csv", "earlier export\r\n");
        int status = runRankora(std::string("--data ") + c.data + " --settings " + c.settings +
                                " --report R.TXT --quiet --export");
        EXPECT_EQ(status, c.status);
        std::string log = readFile("run.log");
        // The added line end makes the message the end of its log line, so extra text after the
        // value fails too.
        EXPECT_NE(log.find(std::string(c.message) + "\n"), std::string::npos) << log;
        std::string report = readFile("OUT/R.TXT");
        std::string csv = readFile("OUT/R.csv");
        if (c.status != 0) {
            EXPECT_NE(log.find("\nERROR #6: OVERFLOW\n"), std::string::npos);
            EXPECT_EQ(report, "earlier report\r\n");
            EXPECT_EQ(csv, "earlier export\r\n");
        } else {
            // The descriptions hold no such word, so any match would be a value.
            EXPECT_FALSE(std::regex_search(report, not_a_number));
            EXPECT_FALSE(std::regex_search(csv, not_a_number));
        }
    }
}

}  // namespace
