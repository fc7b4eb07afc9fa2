// Checks the committed sample working directory example/ against the file formats that
// rankora reads: the catalogs, the indicator settings files record by record, the symbol
// lists and the price files. The byte-for-byte match with the generator is checked by the
// CTest test example_data_is_generated; this test checks that what is generated is right.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kExample = std::filesystem::path(SOURCE_DIR) / "example";

// A file that cannot be opened gives an empty text, so a missing catalog is reported as empty by
// readCatalog.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The lines of a file whose every line ends with CR LF; a line end of any other form fails.
std::vector<std::string> crlfLines(const std::filesystem::path& path) {
    std::string content = readFile(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find("\r\n", start);
        if (end == std::string::npos) {
            // The unterminated rest is kept as a line all the same, so that later checks still see
            // its items.
            ADD_FAILURE() << path << ": last line has no CR LF";
            lines.push_back(content.substr(start));
            break;
        }
        std::string line = content.substr(start, end - start);
        // The search stopped at the first CR LF pair, so a CR or LF still inside the line stands
        // alone, as in "a\nb\r\n".
        if (line.find_first_of("\r\n") != std::string::npos) {
            ADD_FAILURE() << path << ": stray line-end character in line " << lines.size() + 1;
        }
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// Only spaces are dropped, not tabs, and a text of nothing but spaces becomes empty.
std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The items of a settings or symbol list file: separated by commas or line ends, blanks
// around them dropped, a quoted item may hold commas.
std::vector<std::string> items(const std::filesystem::path& path) {
    std::vector<std::string> result;
    for (const std::string& line : crlfLines(path)) {
        std::string item;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') {
                // The quote itself is not kept: "A, B",C in a line gives the two items A, B and C.
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                result.push_back(trimmed(item));
                item.clear();
            } else {
                item += c;
            }
        }
        EXPECT_FALSE(quoted) << path << ": unbalanced quote in " << line;
        // The line end closes an item too, so a line ending in a comma, or an empty line, adds one
        // empty item. Such an item shifts everything after it in the record walk.
        result.push_back(trimmed(item));
    }
    return result;
}

// Accepts an optional sign and digits with at most one point, and the whole text must be used up:
// "-.5" and "5." are numbers, while "", "+", ".", "1e5" and "4-200" are not.
bool isNumber(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            digits = true;
        }
    }
    return digits && i == text.size();
}

// A point rules the text out even with nothing behind it, so "5." is a number but not a whole one.
bool isWholeNumber(const std::string& text) {
    return isNumber(text) && text.find('.') == std::string::npos;
}

// Catalog records: first item, second item, and the title (the rest of the line).
struct CatalogRecord {
    // In SYMDIR.DAT this is the data directory and the second item its symbol list file; in
    // INDSETMN.DAT it is the settings file and the second item its default sort column.
    std::string first;
    std::string second;
    std::string title;
};

struct Catalog {
    // Counts the records from one; 0 when the first line holds no whole number, which the range
    // checks of the tests then refuse.
    int default_entry;
    std::vector<CatalogRecord> records;
};

Catalog readCatalog(const std::string& name) {
    std::vector<std::string> lines = crlfLines(kExample / name);
    Catalog catalog{0, {}};
    if (lines.empty()) {
        ADD_FAILURE() << name << " is empty";
        return catalog;
    }
    EXPECT_TRUE(isWholeNumber(lines[0])) << name << ": first line " << lines[0];
    // The failed expectation above does not stop the function, and std::stoi throws on a text
    // without digits, hence the second check.
    catalog.default_entry = isWholeNumber(lines[0]) ? std::stoi(lines[0]) : 0;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        std::size_t comma1 = lines[n].find(',');
        std::size_t comma2 =
            comma1 == std::string::npos ? std::string::npos : lines[n].find(',', comma1 + 1);
        if (comma2 == std::string::npos) {
            ADD_FAILURE() << name << ": record without two commas: " << lines[n];
            continue;
        }
        // Only the first two commas separate, so a title may hold commas and keeps its blanks. A
        // malformed line adds no record, and the entries after it move up by one.
        catalog.records.push_back(
            CatalogRecord{trimmed(lines[n].substr(0, comma1)),
                          trimmed(lines[n].substr(comma1 + 1, comma2 - comma1 - 1)),
                          lines[n].substr(comma2 + 1)});
    }
    return catalog;
}

// Walks a settings file through its records in reading order. Value items must hold
// numbers (whole numbers for integer fields) and every description item must be present
// and must not be a number: a record that lacks its description would pull the first value
// of the next record into its place and fail here.
struct SettingsWalk {
    std::vector<std::string> items;
    // Index of the first item not yet taken; after a complete walk it equals the number of items.
    std::size_t next = 0;
    std::string file;
    int record = 0;

    // Past the end it records a failure and returns an empty text without moving on, so the walk
    // runs to its end and each further call fails again.
    std::string take() {
        if (next >= items.size()) {
            ADD_FAILURE() << file << ": ends inside record " << record;
            return "";
        }
        return items[next++];
    }
};

// kinds: 'i' integer, 's' single, 't' text; described: a description item follows.
std::vector<std::string> readRecord(SettingsWalk& walk, int record, const std::string& kinds,
                                    bool described) {
    // Set before the first take(), whose message names the record.
    walk.record = record;
    std::vector<std::string> values;
    for (char kind : kinds) {
        std::string value = walk.take();
        if (kind == 'i') {
            EXPECT_TRUE(isWholeNumber(value)) << walk.file << ": record " << record
                                              << " expects a whole number, has '" << value << "'";
        } else if (kind == 's') {
            EXPECT_TRUE(isNumber(value))
                << walk.file << ": record " << record << " expects a number, has '" << value << "'";
        } else {
            EXPECT_FALSE(value.empty() || isNumber(value))
                << walk.file << ": record " << record << " expects a text, has '" << value << "'";
        }
        // Kept even when its check failed, so the result has one value for each kind and callers
        // may index it without checking the size.
        values.push_back(value);
    }
    if (described) {
        std::string description = walk.take();
        EXPECT_FALSE(isNumber(description))
            << walk.file << ": record " << record << " has the number '" << description
            << "' where its description belongs";
    }
    return values;
}

struct SettingsSummary {
    int sort_type = 0;
    // Columns before the first one whose first value is 0.
    int used_columns = 0;
};

// The calls must stay in file order, since each record starts where the one before it stopped. The
// number passed is only for messages; the kinds decide how many items are taken.
SettingsSummary walkSettings(const std::string& name) {
    SettingsWalk walk{items(kExample / name), 0, name, 0};
    SettingsSummary summary;
    readRecord(walk, 1, "i", true);
    readRecord(walk, 2, "i", true);
    readRecord(walk, 3, "i", true);
    readRecord(walk, 4, "i", true);
    readRecord(walk, 5, "is", true);
    // The leading 0 keeps std::stoi from throwing: "7" is read as 07 and gives 7, while an empty
    // item or a text gives 0, which the caller's range check refuses.
    summary.sort_type = std::stoi("0" + readRecord(walk, 6, "i", true)[0]);
    readRecord(walk, 7, "ssi", true);
    readRecord(walk, 8, "tssii", true);
    readRecord(walk, 9, "i", true);
    readRecord(walk, 10, "iii", true);
    readRecord(walk, 11, "i", true);
    readRecord(walk, 12, "is", true);
    readRecord(walk, 13, "is", true);
    // The one record without a description: after its six numbers the next item is already the
    // first value of record 15.
    readRecord(walk, 14, "iiiiii", false);
    readRecord(walk, 15, "si", true);
    readRecord(walk, 16, "iiiiiiii", true);
    readRecord(walk, 17, "ii", true);
    readRecord(walk, 18, "iisi", true);
    readRecord(walk, 19, "i", true);
    readRecord(walk, 20, "i", true);
    readRecord(walk, 21, "is", true);
    std::string count_item = readRecord(walk, 22, "i", true)[0];
    int columns = isWholeNumber(count_item) ? std::stoi(count_item) : 0;
    EXPECT_GE(columns, 1) << name << ": column count";
    // The records below are sized by the count, and a negative one would turn into a huge string
    // length. Returning here leaves used_columns at 0, so the caller's sort column check cannot
    // pass.
    if (columns < 1 || columns > 100) return summary;
    readRecord(walk, 23, std::string(columns, 'i'), true);
    readRecord(walk, 24, std::string(columns, 'i'), true);
    readRecord(walk, 25, "iiii", true);
    // Two numbers for each column, so 3 columns take 6 values before the description.
    readRecord(walk, 26, std::string(2 * columns, 'i'), true);
    bool in_use = true;
    for (int c = 1; c <= columns; ++c) {
        std::vector<std::string> column = readRecord(walk, 27, "iisiii", true);
        // Once off, in_use stays off: first values 1, 2, 0, 4 give two used columns. The
        // whole-number check comes first because std::stoi would throw on a text.
        if (!isWholeNumber(column[0]) || std::stoi(column[0]) == 0) in_use = false;
        if (in_use) ++summary.used_columns;
    }
    // Catches a column count that is too small for the records present, and stray items at the
    // end.
    EXPECT_EQ(walk.next, walk.items.size()) << name << ": items after the last column record";
    return summary;
}

struct Date {
    int year;
    int month;
    int day;
};

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table.
int monthLength(int year, int month) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return lengths[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
}

// 0 = Sunday ... 6 = Saturday.
int weekday(const Date& date) {
    // Each offset is the weekday shift of its month. January and February count with the year
    // before, so that a leap day comes last in the counted year. For 11/20/2026: 2026 + 506 - 20 +
    // 5 + 2 + 20 = 2539, and 2539 % 7 = 5, a Friday.
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = date.month < 3 ? date.year - 1 : date.year;
    return (y + y / 4 - y / 100 + y / 400 + offsets[date.month - 1] + date.day) % 7;
}

// Takes month/day/year, with one or two characters for month and day and four for the year. A
// third slash ends up in the year and fails there.
bool parseDate(const std::string& text, Date& date) {
    std::size_t slash1 = text.find('/');
    std::size_t slash2 = slash1 == std::string::npos ? slash1 : text.find('/', slash1 + 1);
    if (slash2 == std::string::npos) return false;
    std::string month = text.substr(0, slash1);
    std::string day = text.substr(slash1 + 1, slash2 - slash1 - 1);
    std::string year = text.substr(slash2 + 1);
    if (month.empty() || month.size() > 2 || day.empty() || day.size() > 2 || year.size() != 4 ||
        !isWholeNumber(month) || !isWholeNumber(day) || !isWholeNumber(year)) {
        return false;
    }
    // The date is written before its ranges are checked, so after a false result it may hold an
    // impossible day.
    date = Date{std::stoi(year), std::stoi(month), std::stoi(day)};
    // The month is checked before monthLength() uses it as an index. 2/29/2026 is refused, as that
    // February has 28 days.
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= monthLength(date.year, date.month);
}

// Keys order as their dates do: 11/20/2026 becomes 20261120. The difference of two keys is not a
// number of days.
std::int64_t dateKey(const Date& date) {
    return date.year * 10000 + date.month * 100 + date.day;
}

// Prices in whole cents: digits, a point and two digits.
bool parseCents(const std::string& text, std::int64_t& cents) {
    std::size_t point = text.find('.');
    // The point and two digits make three characters: in "12.34" the point is at 2 and 5 - 2 = 3.
    // A price must have something before the point, so ".50" is refused.
    if (point == std::string::npos || point == 0 || text.size() - point != 3) return false;
    std::string whole = text.substr(0, point);
    std::string fraction = text.substr(point + 1);
    if (!isWholeNumber(whole) || whole[0] == '-' || !isWholeNumber(fraction)) return false;
    // "12.34" gives 12 * 100 + 34 = 1234. Whole cents make the later comparisons exact, with no
    // rounding.
    cents = std::stoll(whole) * 100 + std::stoll(fraction);
    return true;
}

struct PriceLine {
    Date date;
    // The four prices are in cents; the volume may be negative, which the sample holds on purpose.
    std::int64_t open, high, low, close, volume;
};

std::vector<PriceLine> readPriceFile(const std::filesystem::path& path) {
    std::vector<PriceLine> bars;
    for (const std::string& line : crlfLines(path)) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        // An empty line gives no field at all and so counts as malformed.
        while (std::getline(stream, field, ','))
            fields.push_back(field);
        PriceLine bar{};
        // The count is checked first, because the calls after it index the fields up to 5.
        bool ok = fields.size() == 6 && parseDate(fields[0], bar.date) &&
                  parseCents(fields[1], bar.open) && parseCents(fields[2], bar.high) &&
                  parseCents(fields[3], bar.low) && parseCents(fields[4], bar.close) &&
                  isWholeNumber(fields[5]);
        if (!ok) {
            ADD_FAILURE() << path << ": malformed line '" << line << "'";
            continue;
        }
        bar.volume = std::stoll(fields[5]);
        bars.push_back(bar);
    }
    return bars;
}

struct Listing {
    std::string directory;
    std::string symb;
    std::string category;
};

// Every symbol of every data directory, read from the symbol lists named in SYMDIR.DAT.
std::vector<Listing> allListings() {
    std::vector<Listing> listings;
    Catalog symdir = readCatalog("SYMDIR.DAT");
    // The last record is the exit entry and names no directory. Adding 1 to n, rather than
    // subtracting 1 from the unsigned size, also keeps the loop from running on an empty catalog.
    for (std::size_t n = 0; n + 1 < symdir.records.size(); ++n) {
        std::vector<std::string> list = items(kExample / symdir.records[n].second);
        EXPECT_EQ(list.size() % 3, 0u) << symdir.records[n].second << ": records of three items";
        // The items run on across lines and are taken in threes; the middle one is not needed
        // here. An incomplete group at the end is left out, having been reported above.
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            listings.push_back(Listing{symdir.records[n].first, list[i], list[i + 2]});
        }
    }
    return listings;
}

}  // namespace

TEST(ExampleData, CatalogsNameExistingFilesAndEndWithTheExitEntry) {
    Catalog symdir = readCatalog("SYMDIR.DAT");
    // At least one data directory and the exit entry; back() below also relies on a record being
    // there.
    ASSERT_GE(symdir.records.size(), 2u);
    EXPECT_GE(symdir.default_entry, 1);
    EXPECT_LT(symdir.default_entry, static_cast<int>(symdir.records.size()))
        << "the default entry must not be the one that ends the program";
    for (std::size_t n = 0; n + 1 < symdir.records.size(); ++n) {
        const CatalogRecord& record = symdir.records[n];
        EXPECT_TRUE(std::filesystem::is_directory(kExample / record.first)) << record.first;
        EXPECT_TRUE(std::filesystem::is_regular_file(kExample / record.second)) << record.second;
        EXPECT_EQ(record.first.find('/'), std::string::npos) << "one level deep: " << record.first;
    }
    EXPECT_FALSE(symdir.records.back().first.empty()) << "a blank first item would end the list";
    EXPECT_NE(symdir.records.back().title.find("EXIT"), std::string::npos);

    Catalog settings = readCatalog("INDSETMN.DAT");
    ASSERT_FALSE(settings.records.empty());
    EXPECT_GE(settings.default_entry, 1);
    // Equality is allowed here, unlike above, because this catalog has no exit entry: its last
    // record names a settings file as well.
    EXPECT_LE(settings.default_entry, static_cast<int>(settings.records.size()));
    for (const CatalogRecord& record : settings.records) {
        EXPECT_TRUE(std::filesystem::is_regular_file(kExample / record.first)) << record.first;
        EXPECT_TRUE(isWholeNumber(record.second)) << record.first << ": sort column";
    }
    EXPECT_TRUE(std::filesystem::is_directory(kExample / "OUT"));
}

TEST(ExampleData, SettingsFilesFollowTheRecordLayout) {
    Catalog catalog = readCatalog("INDSETMN.DAT");
    for (const CatalogRecord& record : catalog.records) {
        SCOPED_TRACE(record.first);
        SettingsSummary summary = walkSettings(record.first);
        EXPECT_GE(summary.sort_type, 1);
        // The sort-type menu has 15 entries, the last being MFI.
        EXPECT_LE(summary.sort_type, 15);
        // The catalog's default sort column must be one the sort-column menu offers.
        int sort_column = isWholeNumber(record.second) ? std::stoi(record.second) : 0;
        // An item that is no whole number became 0 and fails here.
        EXPECT_GE(sort_column, 1);
        EXPECT_LE(sort_column, summary.used_columns);
    }
}

TEST(ExampleData, PriceFilesAreWellFormedTradingDayHistories) {
    std::int64_t newest = 0;
    for (const Listing& listing : allListings()) {
        std::filesystem::path path = kExample / listing.directory / (listing.symb + ".CSV");
        if (listing.symb == "GONE") {
            EXPECT_FALSE(std::filesystem::exists(path)) << "GONE is the symbol without a file";
            continue;
        }
        SCOPED_TRACE(path.string());
        // An assertion leaves the whole test, so files listed after the first missing one are not
        // looked at.
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        std::vector<PriceLine> bars = readPriceFile(path);
        ASSERT_FALSE(bars.empty());
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const PriceLine& bar = bars[i];
            int day_of_week = weekday(bar.date);
            EXPECT_TRUE(day_of_week >= 1 && day_of_week <= 5)
                << "weekend bar " << dateKey(bar.date);
            if (i > 0) {
                // Strictly ascending, so a repeated date fails too.
                EXPECT_LT(dateKey(bars[i - 1].date), dateKey(bar.date)) << "dates out of order";
            }
            // The sample holds bars with a zero close on purpose, and these could not meet the
            // price checks below.
            if (bar.close != 0) {
                EXPECT_GE(bar.high, std::max(bar.open, bar.close)) << dateKey(bar.date);
                EXPECT_LE(bar.low, std::min(bar.open, bar.close)) << dateKey(bar.date);
                EXPECT_GT(bar.low, 0) << dateKey(bar.date);
            }
        }
        // With ascending dates the last bar is the newest of its file.
        newest = std::max(newest, dateKey(bars.back().date));
    }
    // Fixes the last day of the sample, a Friday. If it moves, the limit for an older end in the
    // next test has to move with it.
    EXPECT_EQ(newest, 20261120);
}

// Each flag needs one example anywhere in the sample, so different files may supply them, and the
// checks come after the loop.
TEST(ExampleData, SampleHoldsTheUnusualInputs) {
    bool close_only = false, zero_close = false, negative_volume = false, older_end = false;
    bool short_history = false, excluded_category = false;
    for (const Listing& listing : allListings()) {
        // Looked at before the file is, so a symbol without a price file can count as well.
        if (!listing.category.empty() && listing.category.back() == '-') excluded_category = true;
        std::filesystem::path path = kExample / listing.directory / (listing.symb + ".CSV");
        if (!std::filesystem::exists(path)) continue;
        std::vector<PriceLine> bars = readPriceFile(path);
        // std::all_of is true for an empty range, so a file without bars would otherwise pass as
        // close-only.
        if (bars.empty()) continue;
        close_only = close_only || std::all_of(bars.begin(), bars.end(), [](const PriceLine& b) {
                         return b.open == b.close && b.high == b.close && b.low == b.close;
                     });
        for (const PriceLine& bar : bars) {
            zero_close = zero_close || bar.close == 0;
            negative_volume = negative_volume || bar.volume < 0;
        }
        // A month before the newest date of the sample: a last bar on 10/19/2026 counts as older,
        // one on 10/20/2026 does not.
        older_end = older_end || dateKey(bars.back().date) < 20261020;
        short_history = short_history || bars.size() < 60;
    }
    EXPECT_TRUE(close_only) << "a fund with close-only prices";
    EXPECT_TRUE(zero_close) << "a zero close";
    EXPECT_TRUE(negative_volume) << "a volume that overflowed a signed 32-bit field";
    EXPECT_TRUE(older_end) << "a history that ends weeks before the others";
    EXPECT_TRUE(short_history) << "a short history";
    EXPECT_TRUE(excluded_category) << "a category ending in '-'";
}
