/*
 * Reads a downloaded price file whose separator, columns, date order and row order may vary, and
 * gives its rows oldest first with one row per day. The first line that is not blank settles the
 * separator and the columns. Each data line then becomes a pending row or is counted under the
 * reason it was left out. Only when all lines are read is the day-month order settled, because one
 * date may decide it for the others; then the days are fixed, sorted and freed of duplicates. A
 * problem with the file as a whole is told in the refusal text, and no rows are returned with it.
 */
#include "import/download_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/numeric_value.h"

namespace {

// A column that stands after the 64th field is not seen, in the header or in the data.
constexpr size_t kMaxFields = 64;

// The columns a file may name, and where they stand (-1: not in the file).
enum Column { date, open, high, low, close, adj_close, volume, kColumns };

struct Layout {
    // The zeros set here are a valid field index, not "absent", so every entry must be assigned
    // before the layout is used.
    std::array<int, kColumns> at{};
    bool close_only = false;
};

// Only A to Z change; other bytes, such as those of UTF-8 letters, pass as they are.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view trimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

// Only the text is lowered, so the word to compare with must be given in lower case.
bool sameWord(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (asciiLower(text[i]) != word[i]) return false;
    return true;
}

// Splits a line at the separator; a field that starts with a double quote runs to the quote
// that closes it ("" inside is a quote of the text) and is given without its quotes.
// Returns the number of fields, at most kMaxFields (the rest of the line is dropped).
size_t splitFields(std::string_view line, char separator,
                   std::array<std::string_view, kMaxFields>& fields) {
    size_t count = 0, at = 0;
    while (count < kMaxFields) {
        // Only spaces are skipped, since a tab may be the separator and skipping it would lose an
        // empty field.
        while (at < line.size() && line[at] == ' ')
            ++at;
        size_t end;
        // With a comma as separator, "1,234" in quotes is one field. Fields are views into the
        // line, so a doubled quote inside stays doubled. Without a closing quote the field runs to
        // the end of the line.
        if (at < line.size() && line[at] == '"') {
            size_t inside = at + 1, close = inside;
            while (close < line.size()) {
                if (line[close] == '"') {
                    if (close + 1 < line.size() && line[close + 1] == '"') {
                        close += 2;
                        continue;
                    }
                    break;
                }
                ++close;
            }
            fields[count++] = line.substr(inside, close - inside);
            // Text between the closing quote and the next separator is dropped.
            end = close;
            while (end < line.size() && line[end] != separator)
                ++end;
        } else {
            end = at;
            while (end < line.size() && line[end] != separator)
                ++end;
            fields[count++] = line.substr(at, end - at);
        }
        // A separator at the very end does not stop the loop, so "1,2," gives three fields, the
        // last one empty.
        if (end >= line.size()) break;
        at = end + 1;
    }
    return count;
}

// The separator of the file: a tab or a semicolon when the first line holds one, the comma
// otherwise.
char separatorOf(std::string_view first_line) {
    // The comma comes last because in a file separated by tabs or semicolons it may be a decimal
    // sign.
    if (first_line.find('\t') != std::string_view::npos) return '\t';
    if (first_line.find(';') != std::string_view::npos) return ';';
    return ',';
}

// The column a header field names, or kColumns.
int columnNamed(std::string_view name) {
    static const struct {
        const char* word;
        int column;
    } kNames[] = {{"date", date},
                  {"open", open},
                  {"high", high},
                  {"low", low},
                  {"close", close},
                  {"price", close},
                  {"last", close},
                  {"adj close", adj_close},
                  {"adj_close", adj_close},
                  {"adjusted", adj_close},
                  {"adjclose", adj_close},
                  {"adjusted close", adj_close},
                  {"adjusted_close", adj_close},
                  {"volume", volume}};
    for (const auto& entry : kNames)
        if (sameWord(name, entry.word)) return entry.column;
    return kColumns;
}

// The layout a header line gives; `refusal` says why it cannot serve.
Layout headerLayout(const std::array<std::string_view, kMaxFields>& fields, size_t count,
                    std::string& refusal) {
    Layout layout;
    layout.at.fill(-1);
    for (size_t i = 0; i < count; ++i) {
        int column = columnNamed(trimmed(fields[i]));
        // When two header names mean the same column, the first one counts: with "Close" before
        // "Last", Close is used.
        if (column != kColumns && layout.at[size_t(column)] < 0) layout.at[size_t(column)] = int(i);
    }
    if (layout.at[date] < 0)
        refusal = "the header names no Date column";
    else if (layout.at[close] < 0)
        refusal = "the header names no Close, Price or Last column";
    // A single one of open, high and low missing is enough; the others are then ignored even if
    // the file has them.
    layout.close_only = layout.at[open] < 0 || layout.at[high] < 0 || layout.at[low] < 0;
    return layout;
}

// A missing value as sources write one.
bool isMissing(std::string_view text) {
    static constexpr std::string_view kWords[] = {"",  "null", "nan",  "n/a", "na",
                                                  "-", "#n/a", "none", "nil"};
    for (std::string_view word : kWords)
        if (sameWord(text, word)) return true;
    return false;
}

// A number and nothing else: sign, digits with at most one point, an optional exponent.
bool isNumber(std::string_view text) {
    // Accepts "5." and ".5" but not a point alone. The exponent may have one to four digits; a
    // fifth is left over and makes the final test fail.
    size_t i = 0, digits = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && exponent < 4) {
            ++i;
            ++exponent;
        }
        if (exponent == 0) return false;
    }
    return i == text.size();
}

enum class Field { number, missing, not_a_number };

// The value of a price or volume field. `decimal_comma`: a comma stands for the point.
Field fieldValue(std::string_view raw, bool decimal_comma, double& value) {
    std::string_view text = trimmed(raw);
    char buffer[64];
    // "12,5" becomes "12.5". Text with both signs, such as "1.234,56", is refused rather than
    // guessed at, and "1,2,3" turns into "1.2.3", which isNumber rejects.
    if (decimal_comma && text.find(',') != std::string_view::npos) {
        if (text.size() >= sizeof buffer || text.find('.') != std::string_view::npos)
            return Field::not_a_number;
        std::copy(text.begin(), text.end(), buffer);
        std::replace(buffer, buffer + text.size(), ',', '.');
        text = std::string_view(buffer, text.size());
    }
    if (!isNumber(text)) return isMissing(text) ? Field::missing : Field::not_a_number;
    value = numericValue(text);
    // The limit is that of a float, because prices are narrowed to single afterwards; volumes are
    // held to it as well.
    if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX)) return Field::not_a_number;
    return Field::number;
}

void count(DownloadRead& read, LeftOut reason, int line) {
    LeftOutCount& entry = read.left_out[size_t(reason)];
    // Lines are not always counted in ascending order, as dates and duplicates are judged in later
    // passes, so the smallest line number is kept explicitly.
    if (entry.rows++ == 0 || line < entry.first_line) entry.first_line = line;
}

// A data line read, with its date not yet given its day-month order.
struct PendingRow {
    DownloadDate date;
    ImportRow row;
};

// Reads the fields of one data line into `pending`; false when the row is left out (and
// counted).
bool readRow(const std::array<std::string_view, kMaxFields>& fields, size_t field_count,
             const Layout& layout, const ReadSettings& settings, bool decimal_comma, int line,
             DownloadRead& read, PendingRow& pending) {
    // Only the date and close must be present on the line. Another price column beyond its end is
    // read as empty text and counted as a missing value.
    if (int(field_count) <= layout.at[close] || int(field_count) <= layout.at[date]) {
        count(read, LeftOut::too_few_fields, line);
        return false;
    }
    if (!readDownloadDate(trimmed(fields[size_t(layout.at[date])]), pending.date)) {
        count(read, LeftOut::no_date, line);
        return false;
    }
    double values[kColumns] = {};
    bool missing = false, not_number = false;
    // All columns are looked at before the row is judged, so a row with both faults is counted
    // once, as a missing value.
    for (int column : {open, high, low, close, adj_close, volume}) {
        int at = layout.at[size_t(column)];
        // Adjusted closes are read only when asked for; otherwise a bad one does not cost the row.
        if (at < 0 || (column == adj_close && !settings.adjusted)) continue;
        if (layout.close_only && column != close && column != adj_close && column != volume)
            continue;
        std::string_view text = at < int(field_count) ? fields[size_t(at)] : std::string_view();
        // Only an empty volume is taken as 0; a word such as "null" still makes the row count as
        // missing a value.
        if (column == volume && trimmed(text).empty()) continue;  // no volume: 0
        Field kind = fieldValue(text, decimal_comma, values[column]);
        if (kind == Field::missing) missing = true;
        if (kind == Field::not_a_number) not_number = true;
    }
    if (missing || not_number) {
        count(read, missing ? LeftOut::missing_value : LeftOut::not_a_number, line);
        return false;
    }
    ImportRow& row = pending.row;
    row.line = line;
    row.close = toSingle(values[close]);
    if (layout.close_only) {
        row.open = row.high = row.low = row.close;
    } else {
        row.open = toSingle(values[open]);
        row.high = toSingle(values[high]);
        row.low = toSingle(values[low]);
    }
    row.volume = values[volume];
    if (settings.adjusted) {
        // The close is the divisor below, so a row with close 0 cannot be adjusted.
        if (row.close == 0) {
            count(read, LeftOut::zero_close, line);
            return false;
        }
        const double adjusted_close = double(toSingle(values[adj_close]));
        // The close is copied first because the loop overwrites row.close. With close 100 and
        // adjusted close 50, an open of 98 becomes 49 and the close 50. The volume is not scaled.
        const double close_value = double(row.close);
        for (float* price : {&row.open, &row.high, &row.low, &row.close})
            *price = toSingle(double(*price) * adjusted_close / close_value);
    }
    return true;
}

// The day-month order of the dates that do not tell it themselves: from a day above 12 in
// one of the two places, or from the settings. Settings that all dates contradict, and
// without settings dates that contradict each other or tell nothing, are a refusal.
bool dayFirst(const std::vector<PendingRow>& rows, DayMonthOrder order, std::string& refusal) {
    bool open = false, first_above = false, second_above = false;
    for (const PendingRow& pending : rows) {
        if (pending.date.order_known) continue;
        open = true;
        // A number above 12 cannot be a month: 15/06/2009 speaks for day first, 06/15/2009 for
        // month first. Dates that already know their order have no say.
        if (pending.date.first > 12) first_above = true;
        if (pending.date.second > 12) second_above = true;
    }
    if (!open) return false;
    // A given order is refused only when the evidence is all against it; with evidence on both
    // sides the setting wins.
    if (order == DayMonthOrder::day_first && second_above && !first_above)
        refusal = "--day-first does not fit dates with a day above 12 second";
    else if (order == DayMonthOrder::month_first && first_above && !second_above)
        refusal = "--month-first does not fit dates with a day above 12 first";
    else if (order != DayMonthOrder::from_file)
        return order == DayMonthOrder::day_first;
    else if (first_above && second_above)
        refusal = "the dates hold days above 12 both before and after the month";
    else if (!first_above && !second_above)
        refusal =
            "the day-month order cannot be told from the dates: give --day-first or "
            "--month-first";
    // Without a refusal this is reached only when exactly one place held a number above 12. After
    // a refusal the value has no meaning, and the caller tests the refusal first.
    return first_above;
}

}  // namespace

const char* leftOutName(LeftOut reason) {
    switch (reason) {
        case LeftOut::no_date:
            return "unreadable date";
        case LeftOut::missing_value:
            return "missing value";
        case LeftOut::not_a_number:
            return "not a number";
        case LeftOut::too_few_fields:
            return "too few fields";
        case LeftOut::zero_close:
            return "close 0";
        case LeftOut::day_twice:
            return "day twice";
    }
    return "";
}

// Lines and fields are views into contents, so nothing is copied until the values are converted. A
// refusal can still come with counts of rows left out.
DownloadRead readDownload(std::string_view contents, const ReadSettings& settings) {
    DownloadRead read;
    // A UTF-8 byte order mark would otherwise stick to the first header name or date and make it
    // unreadable.
    if (contents.substr(0, 3) == "\xEF\xBB\xBF") contents.remove_prefix(3);
    // The lines, each ended by LF, CR LF or a CR alone.
    std::vector<std::string_view> lines;
    lines.reserve(contents.size() / 32 + 1);
    for (size_t at = 0; at < contents.size();) {
        size_t end = at;
        while (end < contents.size() && contents[end] != '\n' && contents[end] != '\r')
            ++end;
        lines.push_back(contents.substr(at, end - at));
        at = end + 1;
        // CR LF is skipped as one line end; taken as two it would add an empty line and shift all
        // later line numbers.
        if (end + 1 < contents.size() && contents[end] == '\r' && contents[end + 1] == '\n') ++at;
    }
    size_t first = 0;
    while (first < lines.size() && trimmed(lines[first]).empty())
        ++first;
    if (first == lines.size()) {
        read.refusal = "the file is empty";
        return read;
    }
    const char separator = separatorOf(lines[first]);
    const bool decimal_comma = separator != ',';
    std::array<std::string_view, kMaxFields> fields;
    size_t field_count = splitFields(lines[first], separator, fields);
    DownloadDate probe;
    Layout layout;
    size_t data_from = first;
    // A first field that reads as a date means there is no header. data_from then stays on this
    // line, so it is read again as data.
    if (readDownloadDate(trimmed(fields[0]), probe)) {
        // In the order of Column: date, open, high, low, close, no adjusted close, volume. The -1
        // makes the test below refuse --adjusted for a file without a header.
        layout.at = {0, 1, 2, 3, 4, -1, 5};  // the price file's own columns
    } else {
        layout = headerLayout(fields, field_count, read.refusal);
        if (!read.refusal.empty()) return read;
        data_from = first + 1;
    }
    if (settings.adjusted && layout.at[adj_close] < 0) {
        read.refusal = "--adjusted needs an Adj Close column";
        return read;
    }
    read.close_only = layout.close_only;

    std::vector<PendingRow> pending;
    pending.reserve(lines.size() - data_from);
    for (size_t i = data_from; i < lines.size(); ++i) {
        if (trimmed(lines[i]).empty()) continue;
        // Counts every data line that is not blank, including those left out afterwards.
        ++read.rows_read;
        field_count = splitFields(lines[i], separator, fields);
        PendingRow row;
        // The line number counts from 1 and includes the header and blank lines. A row that fails
        // may be half filled and is thrown away.
        if (readRow(fields, field_count, layout, settings, decimal_comma, int(i + 1), read, row))
            pending.push_back(row);
    }
    // Only rows that passed readRow take part, so a line left out for a bad price does not
    // influence the date order.
    const bool day_first = dayFirst(pending, settings.order, read.refusal);
    if (!read.refusal.empty()) return read;

    std::vector<ImportRow>& rows = read.rows;
    rows.reserve(pending.size());
    for (PendingRow& entry : pending) {
        // A date whose parts make no day in the chosen order is counted as unreadable.
        if (!downloadDay(entry.date, day_first, entry.row.day)) {
            count(read, LeftOut::no_date, entry.row.line);
            continue;
        }
        // Makes dates comparable as plain integers: 15 June 2009 becomes 20090615.
        entry.row.key = entry.row.day.year * 10000 + entry.row.day.month * 100 + entry.row.day.day;
        rows.push_back(entry.row);
    }
    if (rows.empty()) {
        read.refusal = "no line holds a day with its prices";
        return read;
    }
    // Oldest first; a file in one order or the other needs no sort.
    read.newest_first = rows.front().key > rows.back().key;
    // Reversing puts rows of the same day in descending line order; the check below notices this
    // and sorts them.
    if (read.newest_first) std::reverse(rows.begin(), rows.end());
    // The line number breaks ties, so among rows of one day the later line comes last, which the
    // loop below relies on.
    auto older = [](const ImportRow& a, const ImportRow& b) {
        return a.key != b.key ? a.key < b.key : a.line < b.line;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), older))
        std::sort(rows.begin(), rows.end(), older);
    // Of a day given twice the row of the later line stays.
    size_t kept = 0;
    // A row is dropped when the next one has the same day, so the last of a group stays and three
    // rows for one day count as two left out. The line reported is the later of the pair. Since
    // kept never passes i, moving rows within the vector overwrites none still to be read.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + 1 < rows.size() && rows[i + 1].key == rows[i].key) {
            count(read, LeftOut::day_twice, std::max(rows[i].line, rows[i + 1].line));
            continue;
        }
        rows[kept++] = rows[i];
    }
    rows.resize(kept);
    return read;
}
