// Failures that end a program: an error number with its meaning and a detail text.
#pragma once

#include <string>

// Thrown to end the program with an error; caught by each program's main.
struct FatalError {
    int number;             // 0 when the failure has no error number of its own
    std::string detail;     // what failed, for example the file name
    bool reported = false;  // the message has already been written
};

// Thrown to end the program quietly (the last menu entry, the Q key).
struct ProgramEnd {};

// Error numbers shown after "ERROR #".
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kDivisionByZero = 11;
constexpr int kInputPastEnd = 62;

[[noreturn]] void fatalError(int number, const std::string& detail = {});

// The meaning of an error number in upper case, for example "FILE NOT FOUND".
std::string errorMeaning(int number);
