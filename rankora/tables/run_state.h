// The choices and counters of one run, and what survives from one run to the next.
#pragma once

#include <cstdint>
#include <string>

#include "rankora/tables/run_tables.h"

struct RunState {
    std::string data_dir;
    std::string symbol_list_file;
    std::string settings_file;
    int16_t symdir_choice = 0;                 // the chosen data-directory entry
    int16_t indsetmn_choice = 0;               // the chosen settings entry
    FixedList<std::string, 21> symdir_titles;  // 1 to 20, of the last display
    int16_t sort_column = 0;
    int16_t sort_type = 0;
    std::string report_name;
    float end_date = 0;
    int16_t symbol_count = 0;
    int16_t column_count = 0;
    int16_t sym = 0;  // slot of the symbol being processed; sym - 1 symbols processed
    int16_t col = 0;
    float latest_date = 0;
    std::string latest_date_text;
    std::string csv_end_date_text;
    bool keep_charts = false;  // the run keeps its symbols' chart bars for its page
    int16_t ts_long_count = 0;
    int16_t ts_short_count = 0;
};
