// Texts shared by the tests of rankora's runs: a settings file and the sort-type menu.
#pragma once

#include <string>

// A settings file with `column_count` columns whose records follow `columns` (one column
// record per line, each with its description), every per-column list sized to the count.
inline std::string settingsFile(int quiet, int column_count, const std::string& columns) {
    std::string fast, signal, stoc;
    for (int c = 0; c < column_count; ++c) {
        fast += "12,";
        signal += "9,";
        stoc += "5,3,";
    }
    return "5,AVG DAYS\r\n0,ROC TOTAL\r\n0,MA_W DATA\r\n" + std::to_string(quiet) +
           ",QUIET\r\n0,2,BAR CHECK\r\n1,SORT TYPE\r\n0.5,1,0,MACD COLUMNS\r\n"
           "ATR,14,2.5,3,2,TRAILING STOP\r\n4,TS CLOSE SMOOTHING\r\n20,55,1,CHANNELS\r\n"
           "12,RANGE MONTHS\r\n0,0.5,DMI\r\n0,0.5,RSI\r\n5,10,20,50,100,200\r\n"
           "0.78,1,BULL BEAR\r\n4,8,16,25,50,100,150,200,4-200\r\n14,9,RSI PERIODS\r\n"
           "26,12,1,1,MACD\r\n50,VOLUME\r\n1,MFI\r\n0,0.5,HILO\r\n" +
           std::to_string(column_count) + ",COLUMNS\r\n" + fast + "MACD FAST\r\n" + signal +
           "SIGNAL\r\n1,1,1,1,USE SIGNAL LINE\r\n" + stoc + "STOC\r\n" + columns;
}

// The sort-type menu with RSI(14,9), from its empty line to its last entry.
inline const char* const kSortTypeMenu =
    "\nRANK SORT TYPE:\n"
    "  1 - ROC, WEIGHTED  (TYPICAL RANK)\n"
    "  2 - MOVING AVERAGE, WEIGHTED\n"
    "  3 - MOVING AVERAGE CROSSOVER DAYS\n"
    "  4 - MACD\n"
    "  5 - MACD CROSSOVER DAYS\n"
    "  6 - REGRESSION\n"
    "  7 - EFFICIENCY RATIO\n"
    "  8 - DMI\n"
    "  9 - RSI\n"
    " 10 - ROC\n"
    " 11 - STOC\n"
    " 12 - TRAILING STOP %\n"
    " 13 - TRAILING STOP DAYS\n"
    " 14 - RSI(14,9)\n"
    " 15 - MFI\n";
