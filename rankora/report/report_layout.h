// The column-block arithmetic shared by every section of the report.
#pragma once

#include <cstdint>
#include <string>

#include "common/text_out.h"
#include "rankora/tables/run_tables.h"

// Layout state, kept from the first header line to the end of the report.
struct ReportLayout {
    int16_t column_count = 0;  // C: every column of the settings
    int16_t active_count = 0;  // A: the columns before the first one with PERIOD_BARS 0
    int16_t column_tab = 0;    // running 1-based tab stop of the current line
    int16_t first_block_tab = 42;
    std::string sorted_label;
    int16_t marked_row = 0;  // the row whose TYPE field gets ">", 0 for none
    int16_t signal_total = 0;
    int16_t rank_counter = 0;
    int16_t old_count = 0;
    int16_t group_count = 0;
    // The texts of the last averagingLabel call; a kind it does not know leaves them.
    std::string kind_text;
    std::string multiplier_text;
};

// Width of one column block.
constexpr int16_t kBlockWidth = 11;

// Adds one block width to column_tab and moves there.
void nextBlock(ReportOut& out, ReportLayout& layout);

// Adds delta to column_tab (16-bit) and moves to the next block from there.
void skipThenNextBlock(ReportOut& out, ReportLayout& layout, int delta);

// The number of columns from 1 up to, not including, the first with PERIOD_BARS 0.
int16_t activeColumnCount(const IndicatorSettings& settings);

// The multiplier text of label-table index `index` (a column + 3).
const std::string& multiplierText(ReportLayout& layout, const RunTables& tables, int index);
