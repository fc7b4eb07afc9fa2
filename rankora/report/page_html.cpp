/*
 * Builds a finished run into one HTML page, appending text piece by piece to a ReportOut.
 * writePage forms every row twice through pageRow: once to measure the column widths, which must
 * stand in the head before the table, and once to write the table. Most cell texts come from the
 * report's own field writers, run into a scratch ReportOut and then trimmed or cut at fixed
 * labels. The headings, the cells of a row and the widths share one column order. Chart data is
 * written in rank order, so a row's rank less one finds its chart.
 */
#include "rankora/report/page_html.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/number_text.h"
#include "common/text_out.h"
#include "rankora/console/console_helpers.h"
#include "rankora/report/column_cells.h"
#include "rankora/report/companion_name.h"
#include "rankora/report/page_assets.h"
#include "rankora/report/report_header.h"
#include "rankora/report/right_fields.h"
#include "rankora/report/symbol_group.h"

namespace {

using platform::Colour;

// The double quote is replaced too, so the result can stand inside a double-quoted attribute as
// well as between tags. Escape once only: a second pass would turn the ampersand of an entity into
// another entity.
std::string htmlText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The text without the blanks and line ends around it.
std::string trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \r\n");
    // Text of blanks alone gives an empty string here; going on with npos as the start would make
    // substr throw. Tabs count as text and stay.
    if (first == std::string_view::npos) return "";
    size_t last = text.find_last_not_of(" \r\n");
    return std::string(text.substr(first, last - first + 1));
}

// What a report writer writes, without the blanks around it.
template <class Writer>
std::string written(Writer write) {
    ReportOut out;
    write(out);
    return trimmed(out.text);
}

// The part of a field's text after `label` up to `end` (or to its end), without blanks.
std::string after(const std::string& text, std::string_view label, std::string_view end = {}) {
    size_t from = text.find(label);
    if (from == std::string::npos) return "";
    // The search for the end starts behind the label, so an earlier occurrence of the end text
    // does no harm. With label "/" and end ")", the text "X(Y/Z)" gives "Z". A missing label gives
    // an empty string, a missing end the whole rest.
    from += label.size();
    size_t to = end.empty() ? std::string::npos : text.find(end, from);
    return trimmed(std::string_view(text).substr(from, to == std::string::npos ? to : to - from));
}

// Writes the pieces one after the other.
void put(ReportOut& out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces)
        writeText(out, piece);
}

// A small count (a width, a span) as text.
std::string count(size_t value) {
    // The value is capped before it is narrowed, since a size above 32767 would not fit the 16-bit
    // number and could come out negative.
    return intText(int16_t(std::min<size_t>(value, 32767)));
}

PageCell plain(std::string text, Colour role = Colour::normal) {
    return PageCell{{PagePiece{std::move(text), role}}};
}

// The signal text of the report ("B+", "S-", "_+") in the console's words: the word coloured
// by the signal, the trend mark by the trend.
PageCell signalCell(const std::string& signal_text) {
    PageCell cell;
    // Each character stands for itself and unknown ones, blanks included, are dropped. "B-" gives
    // BUY in the rise colour and then a minus in the fall colour, so one cell can hold two
    // colours.
    for (char c : signal_text) {
        if (c == 'B') cell.pieces.push_back({"BUY", Colour::rise});
        if (c == 'S') cell.pieces.push_back({"SEL", Colour::fall});
        if (c == '_') cell.pieces.push_back({"___", Colour::normal});
        if (c == '+') cell.pieces.push_back({"+", Colour::rise});
        if (c == '-') cell.pieces.push_back({"-", Colour::fall});
    }
    return cell;
}

Colour sideRole(const std::string& side) {
    if (side == "LONG") return Colour::rise;
    if (side == "SHRT") return Colour::fall;
    return Colour::normal;
}

// The normal role has no class name; writeCell must handle that role itself before it writes a
// class attribute.
const char* roleClass(Colour role) {
    switch (role) {
        case Colour::rise:
            return "r";
        case Colour::fall:
            return "f";
        default:
            return "";
    }
}

// Chart values travel as two characters each: a level from 0 to kTopLevel between the
// symbol's lowest and highest value, or kNoLevel for a value that does not exist.
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
// Two digits of base 64 hold 0 to 4095. The last value is kept for a missing point, so the real
// levels end one below it and the two can't be confused.
constexpr int kTopLevel = 4094;
constexpr int kNoLevel = 4095;

// The high digit comes first: level 100 is 1 * 64 + 36 and becomes "1a". The level must lie
// between 0 and 4095, or the digit table is read past its end.
void addLevel(std::string& text, int level) {
    text += kDigits[level / 64];
    text += kDigits[level % 64];
}

// One symbol's chart as a JSON array: its dates (each month as YYYY-MM, then the days of
// that month as DD), the lowest and highest value, the levels of the close, the average,
// the stop and the channel's high and low, and the stop's side per bar (L, S, or . for none).
std::string chartJson(const ChartBars& bars) {
    std::string dates;
    std::string month;
    // The dates stand end to end, ten characters each, and an incomplete tail is left out. The
    // days 2024-01-30, 2024-01-31 and 2024-02-01 become "2024-0130312024-0201".
    for (size_t at = 0; at + 10 <= bars.dates.size(); at += 10) {
        std::string iso = bars.dates.substr(at, 10);
        if (iso.compare(0, 7, month) != 0) {
            month = iso.substr(0, 7);
            dates += month;
        }
        dates += iso.substr(8, 2);
    }
    // This order is the order of the levels in the text: close, stop, average, channel high,
    // channel low, each series complete before the next. Whatever decodes the text depends on it.
    const std::vector<float>* series[] = {&bars.close, &bars.stop, &bars.average,
                                          &bars.channel_high, &bars.channel_low};
    // A value of 0 does not exist; one beyond the single range (a stop level past the
    // largest price) is left out as well.
    auto shown = [](float v) { return v != 0 && std::isfinite(v); };
    // All five series share one scale, so their levels can be compared with each other. Both
    // bounds stay 0 when no value can be shown.
    float low = 0, high = 0;
    bool any = false;
    for (const std::vector<float>* values : series)
        for (float v : *values) {
            if (!shown(v)) continue;
            // The first shown value sets both bounds. Without the flag the starting 0 would remain
            // the lowest value of a symbol whose prices are all positive.
            if (!any || v < low) low = v;
            if (!any || v > high) high = v;
            any = true;
        }
    std::string levels;
    levels.reserve(bars.close.size() * 10);
    for (const std::vector<float>* values : series)
        for (float v : *values) {
            if (!shown(v)) {
                // A missing value still takes its two characters, because a bar is found by its
                // position in the text alone.
                addLevel(levels, kNoLevel);
                continue;
            }
            // When all shown values are equal the share is 0, which avoids dividing by zero. With
            // bounds 10 and 20 the value 15 has the share 0.5, which gives level 2047 and the text
            // "V_".
            double share =
                high > low ? (double(v) - double(low)) / (double(high) - double(low)) : 0;
            addLevel(levels, int(std::lround(std::clamp(share, 0.0, 1.0) * kTopLevel)));
        }
    std::string sides;
    // The stop decides whether there is a side at all; long_side is read at the same index and
    // must reach as far as each shown stop.
    for (size_t i = 0; i < bars.stop.size(); ++i)
        sides += !shown(bars.stop[i]) ? '.' : bars.long_side[i] ? 'L' : 'S';
    // The bounds go along as text so that a level can be turned back into a value: low + level /
    // 4094 * (high - low), exact to about half a level.
    return "[\"" + dates + "\",\"" + trimmedNumberText(low) + "\",\"" + trimmedNumberText(high) +
           "\",\"" + levels + "\",\"" + sides + "\"]";
}

// A cell takes the colour of its first piece; a later piece of another colour gets its own
// (few elements keep a page of a thousand rows quick to lay out and sort).
void writeCell(ReportOut& out, const PageCell& cell) {
    Colour role = cell.pieces.empty() ? Colour::normal : cell.pieces.front().role;
    put(out, {"<td"});
    if (role != Colour::normal) put(out, {" class=\"", roleClass(role), "\""});
    put(out, {">"});
    for (const PagePiece& piece : cell.pieces) {
        if (piece.role == role) {
            put(out, {htmlText(piece.text)});
            continue;
        }
        // A normal piece inside a coloured cell needs a class of its own, or it would inherit the
        // cell's colour. A cell such as "B+" needs no span, as both its pieces have the rise
        // colour.
        const char* own = piece.role == Colour::normal ? "n" : roleClass(piece.role);
        put(out, {"<span class=\"", own, "\">", htmlText(piece.text), "</span>"});
    }
    put(out, {"</td>"});
}

// Index of the symbol's cell in the rows of pageRow, behind # and RANK. It must move along if a
// column is put in front.
constexpr int kSymbolCell = 2;

void writeHeader(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
                 const RunTables& tables) {
    // sortedColumnText takes a layout by reference, so it gets one of its own here and the layout
    // that carries the rows' counter stays out of it.
    ReportLayout layout;
    const std::string& name = run.symdir_titles[run.symdir_choice];
    put(out, {"<header>\n<h1>", htmlText(name), "</h1>\n<dl>\n"});
    // The value is written as it comes, because the date passes in an element of its own. Callers
    // therefore escape their text first.
    auto item = [&out](const char* term, const std::string& value) {
        put(out, {"<dt>", term, "</dt><dd>", value, "</dd>\n"});
    };
    item("Sorted using", htmlText(sortedLabel(settings, run.sort_type)));
    item("Sorted column", htmlText(sortedColumnText(layout, run, settings, tables)));
    item("Data", "<time datetime=\"" + htmlText(isoDateText(run.latest_date_text)) + "\">" +
                     htmlText(run.latest_date_text) + "</time>");
    item("Settings file", htmlText(run.settings_file));
    item("Report", htmlText(run.report_name));
    put(out, {"</dl>\n</header>\n"});
}

// The rows are laid out as grids of fixed columns, each as wide as its longest text: a
// browser then lays out a sorted table of a thousand rows without measuring every cell.
void writeColumnWidths(ReportOut& out, const std::vector<size_t>& widths) {
    put(out, {"<style>\n#ranking tr { grid-template-columns:"});
    // One grid track per column, in heading order: a longest text of 8 characters gives calc(8ch +
    // 14px).
    for (size_t width : widths)
        put(out, {" calc(", count(width), "ch + 14px)"});
    put(out, {"; }\n</style>\n"});
}

void writeHeadings(ReportOut& out, const std::vector<PageHeading>& headings) {
    put(out, {"<thead>\n<tr class=\"groups\">"});
    for (size_t i = 0; i < headings.size();) {
        size_t span = 1;
        // Neighbours with the same group share one cell. An empty group never joins, so the six
        // leading headings keep six blank cells above them, which holds the two heading rows in
        // step.
        while (i + span < headings.size() && !headings[i].group.empty() &&
               headings[i + span].group == headings[i].group)
            ++span;
        put(out, {"<th"});
        // The span is given twice because a row laid out as a grid ignores colspan; only the
        // grid-column style widens the cell there.
        if (span > 1)
            put(out,
                {" colspan=\"", count(span), "\" style=\"grid-column: span ", count(span), "\""});
        put(out, {">", htmlText(headings[i].group), "</th>"});
        i += span;
    }
    put(out, {"</tr>\n<tr>"});
    for (const PageHeading& heading : headings) {
        put(out, {"<th", (heading.numeric ? " class=\"num\"" : ""), ">", htmlText(heading.name),
                  "</th>"});
    }
    put(out, {"</tr>\n</thead>\n"});
}

}  // namespace

std::string PageCell::text() const {
    std::string joined;
    for (const PagePiece& piece : pieces)
        joined += piece.text;
    return joined;
}

// The order and number of headings must match the cells of pageRow: six fixed ones, three per
// active column, then six more, which makes 18 for two active columns.
std::vector<PageHeading> pageHeadings(const IndicatorSettings& settings, const RunTables& tables) {
    std::vector<PageHeading> headings = {{"", "#", true},
                                         {"", "RANK", true},
                                         {"", tables.col_label_tab[1], false},
                                         {"", tables.col_label_tab[2], false},
                                         {"", "CATEGORY", false},
                                         {"", "CLOSE", true}};
    int active = activeColumnCount(settings);
    for (int c = 1; c <= active; ++c) {
        // The first three places of the label table belong to the symbol's own texts, so the label
        // of column 1 is at index 4. The symbol texts use the same offset.
        const std::string& label = tables.col_label_tab[c + 3];
        headings.push_back({label, "SIGNAL", false});
        headings.push_back({label, "ROC_W", true});
        headings.push_back({label, "MA_W", true});
    }
    headings.push_back({"TRAILING-STOP", "SIDE", false});
    headings.push_back({"TRAILING-STOP", "STOP %", true});
    headings.push_back({"TRAILING-STOP", "BARS", true});
    headings.push_back(
        {"",
         "RSI(" + intText(settings.rsi_period) + "," + intText(settings.rsi_signal_period) + ")",
         true});
    headings.push_back(
        {"",
         "MACD(" + intText(settings.macd_period_b) + "," + intText(settings.macd_period_a) + ")",
         true});
    headings.push_back({"", "HH_LL RNG", true});
    return headings;
}

ReportLayout pageRowsStart(const RunState& run, const IndicatorSettings& settings) {
    ReportLayout layout;
    layout.signal_total = signalTotal(run, settings);
    return layout;
}

// Forming a row also moves the rank counter in the layout on, so each rank is formed once per
// layout, in rising order from 1.
std::vector<PageCell> pageRow(ReportLayout& layout, const RunState& run,
                              const IndicatorSettings& settings, const RunTables& tables,
                              int16_t rank) {
    // Position `rank` is read only for its sort_index; everything shown comes from the slot it
    // names. If position 1 holds sort_index 7, the first row shows slot 7.
    const int16_t slot = tables.symbols[rank].sort_index;
    const SymbolResults& symbol = tables.symbols[slot];
    const FieldSource source{run, settings, tables, slot};
    auto text = [&](int index) -> const std::string& { return tables.symbol_text.at(slot, index); };

    std::vector<PageCell> cells;
    cells.push_back(plain(intText(rank)));
    cells.push_back(plain(written(
        [&](ReportOut& out) { writeRankPercent(out, layout, text(run.sort_column + 3)); })));
    // The star marks a symbol whose data ends before the latest date of the run.
    bool old = tables.sym_last_date[slot] < run.latest_date;
    cells.push_back(plain((old ? "*" : "") + text(1)));
    cells.push_back(plain(text(2)));
    cells.push_back(plain(text(3)));
    cells.push_back(plain(written([&](ReportOut& out) { writeLastClose(out, symbol); }),
                          valueRole(symbol.roc_1, 0)));

    int active = activeColumnCount(settings);
    for (int c = 1; c <= active; ++c) {
        const CellResults& cell = tables.cells.at(slot, c);
        cells.push_back(signalCell(text(c + 3)));
        cells.push_back(plain(written([&](ReportOut& out) { writeWidePercent(out, cell.roc_w); }),
                              valueRole(cell.roc_w, 0)));
        cells.push_back(plain(written([&](ReportOut& out) { writeWidePercent(out, cell.ma_w); }),
                              valueRole(cell.ma_w, 0)));
    }

    // Returns the whole text of one report field. The cuts below rely on the exact wording those
    // writers print: if a label changes there, after() finds nothing and the cell becomes empty.
    auto field = [&](auto writer, int16_t row) {
        ReportOut out;
        writer(out, row, source);
        return out.text;
    };
    std::string state = field(writeTrailingStopField, 1);
    // The side is what stands before the parenthesis, or the whole text when there is none. Its
    // colour comes from ts_side, not from this text.
    std::string side = trimmed(std::string_view(state).substr(0, state.find('(')));
    cells.push_back(plain(side, sideRole(symbol.ts_side)));
    cells.push_back(plain(after(state, "/", ")")));
    cells.push_back(plain(after(field(writeTrailingStopField, 2), "% IN", "BAR")));
    cells.push_back(plain(after(field(writeLastField, 6), ") "), valueRole(symbol.rsi_signal, 50)));
    cells.push_back(plain(after(field(writeLastField, 7), ")="), valueRole(symbol.macd_pct, 0)));
    cells.push_back(plain(after(field(writeLastField, 8), "RNG=")));
    return cells;
}

void writePage(ReportOut& out, const RunState& run, const IndicatorSettings& settings,
               const RunTables& tables) {
    const std::string& name = run.symdir_titles[run.symdir_choice];
    put(out, {"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n",
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n",
              "<title>", htmlText(run.report_name), " - ", htmlText(name), "</title>\n",
              "<style>\n", pageStyle(), "</style>\n"});
    // run.sym stands one past the last processed symbol, so a value of 1 means an empty table.
    const int16_t processed = int16_t(run.sym - 1);
    const std::vector<PageHeading> headings = pageHeadings(settings, tables);
    std::vector<size_t> widths;
    for (const PageHeading& heading : headings)
        widths.push_back(heading.name.size());
    // The measuring pass has a layout of its own. If both passes shared one, the RANK counter
    // would go on from the first pass into the written rows.
    ReportLayout sizing = pageRowsStart(run, settings);
    for (int16_t rank = 1; rank <= processed; ++rank) {
        std::vector<PageCell> cells = pageRow(sizing, run, settings, tables, rank);
        // The unescaped text is measured, since an entity shows as a single character. The size
        // counts bytes, so a character of several bytes only makes the column wider.
        for (size_t i = 0; i < cells.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].text().size());
    }
    writeColumnWidths(out, widths);
    put(out, {"</head>\n<body>\n"});
    writeHeader(out, run, settings, tables);

    // Charts are offered only when the table reaches the last processed symbol, as each row's
    // button needs an entry in the data below.
    const bool charts = processed >= 1 && tables.charts.upper() >= processed;
    put(out,
        {"<p class=\"tools\"><label>Filter <input id=\"filter\" type=\"search\" "
         "placeholder=\"symbol, description or category\"></label> <span id=\"shown\">",
         intText(processed), " symbols</span>",
         (charts ? " <span class=\"hint\">Click a symbol for its chart, a heading to sort.</span>"
                 : " <span class=\"hint\">Click a heading to sort.</span>"),
         "</p>\n"});

    put(out, {"<table id=\"ranking\">\n"});
    writeHeadings(out, headings);
    put(out, {"<tbody>\n"});
    ReportLayout layout = pageRowsStart(run, settings);
    for (int16_t rank = 1; rank <= processed; ++rank) {
        std::vector<PageCell> cells = pageRow(layout, run, settings, tables, rank);
        put(out, {"<tr>"});
        for (size_t i = 0; i < cells.size(); ++i) {
            if (int(i) == kSymbolCell && charts) {
                // The number is the place of the symbol's chart in the JSON array, counted from 0.
                // It is fixed at writing, so it still fits after the rows are sorted or filtered.
                put(out, {"<td><button type=\"button\" data-c=\"", intText(int16_t(rank - 1)),
                          "\">", htmlText(cells[i].text()), "</button></td>"});
                continue;
            }
            writeCell(out, cells[i]);
        }
        put(out, {"</tr>\n"});
    }
    put(out, {"</tbody>\n</table>\n"});

    if (charts) {
        const ColumnSpec& column = settings.columns[run.sort_column];
        // The period is given in days: 10 bars of 5 days each read as 50 DAYS. The product is
        // formed as an int and then narrowed by checked16.
        std::string average = tables.col_label_tab[run.sort_column + 3] + " DAILY (" +
                              intText(checked16(int(column.period_bars) * column.days_per_bar)) +
                              " DAYS)";
        put(out, {"<section id=\"chart\" hidden data-average=\"", htmlText(average),
                  "\" data-channel=\"CHANNEL A (", intText(settings.channel_period_a),
                  ")\"></section>\n"});
        // With this type the browser keeps the content as data and does not run it.
        put(out, {"<script id=\"chart-data\" type=\"application/json\">[\n"});
        for (int16_t rank = 1; rank <= processed; ++rank) {
            const int16_t slot = tables.symbols[rank].sort_index;
            // Same rank order as the rows above. The last entry gets no comma, because JSON allows
            // none before the closing bracket.
            put(out, {chartJson(tables.charts[slot]), (rank < processed ? ",\n" : "\n")});
        }
        put(out, {"]</script>\n"});
    }
    // The script comes last, so the table and the chart data are already in the document when it
    // runs.
    put(out, {"<script>\n", pageScript(), "</script>\n</body>\n</html>\n"});
}

std::string pageFileName(const std::string& report_name) {
    return companionFileName(report_name, "html");
}
