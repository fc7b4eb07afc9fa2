#include "import/list_files.h"

#include <string_view>
#include <vector>

namespace {

struct Line {
    std::string text;      // without its line end
    std::string_view end;  // "\r\n", "\n" or "" for a last line without one
};

std::vector<Line> linesOf(const std::string& text) {
    std::vector<Line> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        Line line;
        if (end == std::string::npos) {
            line.text = text.substr(at);
        } else {
            line.text = text.substr(at, end - at);
            line.end = "\n";
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r\n";
            }
        }
        lines.push_back(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string joined(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& line : lines) {
        text += line.text;
        text += line.end;
    }
    return text;
}

// The line end of the file: that of its first line, CR LF when it has none.
std::string_view lineEndOf(const std::vector<Line>& lines) {
    for (const Line& line : lines)
        if (!line.end.empty()) return line.end;
    return "\r\n";
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// The first item of a line: up to the first comma, without the blanks around it, or the text
// between double quotes.
std::string firstItem(const std::string& line) {
    size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    if (line[begin] == '"') {
        size_t close = line.find('"', begin + 1);
        return line.substr(begin + 1, close == std::string::npos ? close : close - begin - 1);
    }
    size_t comma = line.find(',', begin);
    std::string item = line.substr(begin, comma == std::string::npos ? comma : comma - begin);
    size_t last = item.find_last_not_of(" \t");
    return last == std::string::npos ? std::string() : item.substr(0, last + 1);
}

std::string item(const std::string& text) {
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? '\'' : c;  // an item cannot hold a double quote
    return quoted + "\"";
}

// The same directory name: case and the kind of slash do not matter.
std::string directoryKey(const std::string& name) {
    std::string key = upper(name);
    for (char& c : key)
        if (c == '\\') c = '/';
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

// Ends the last line with the file's line end before a line is added after it.
void endLastLine(std::vector<Line>& lines, std::string_view line_end) {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = line_end;
}

}  // namespace

std::string updatedSymbolList(const std::string& list, const ListEntry& entry, bool replace) {
    std::vector<Line> lines = linesOf(list);
    const std::string_view line_end = lineEndOf(lines);
    Line added{item(entry.symbol) + "," + item(entry.description) + "," + item(entry.category),
               line_end};
    size_t blank = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.find_first_not_of(" \t") == std::string::npos) {
            blank = i;
            break;
        }
        if (upper(firstItem(lines[i].text)) == upper(entry.symbol)) {
            if (replace) lines[i].text = added.text;
            return joined(lines);
        }
    }
    if (blank == lines.size()) endLastLine(lines, line_end);
    lines.insert(lines.begin() + long(blank), added);
    return joined(lines);
}

std::string updatedCatalog(const std::string& catalog, const std::string& directory,
                           const std::string& list_file, const std::string& title, bool& added,
                           bool& full) {
    added = false;
    full = false;
    Line record{item(directory) + "," + item(list_file) + "," + title, "\r\n"};
    if (catalog.find_first_not_of(" \t\r\n") == std::string::npos) {
        added = true;
        return "1\r\n" + record.text + "\r\nEXIT,NONE,EXIT PROGRAM\r\n";
    }
    std::vector<Line> lines = linesOf(catalog);
    record.end = lineEndOf(lines);
    // The records run from the second line to the first whose directory item is blank.
    size_t end = 1;
    while (end < lines.size() && !firstItem(lines[end].text).empty()) {
        if (directoryKey(firstItem(lines[end].text)) == directoryKey(directory)) return catalog;
        ++end;
    }
    const size_t records = end - 1;
    if (records >= 20) {
        full = true;
        return catalog;
    }
    // Before the last record, which ends the program; after the default line when there is
    // no record yet (the new one then becomes the way out, so an EXIT entry follows it).
    if (records == 0) {
        endLastLine(lines, record.end);
        lines.insert(lines.begin() + long(std::min(end, lines.size())),
                     {record, Line{"EXIT,NONE,EXIT PROGRAM", record.end}});
    } else {
        lines.insert(lines.begin() + long(end - 1), record);
    }
    added = true;
    return joined(lines);
}
