// The dialogue helpers: questions that keep their bracketed value on an empty answer,
// the pacing pause after every progress line, and small text tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_out.h"

// Discards typed-ahead keys, writes " [", the value as a plain number item, "] ? ", reads a
// line: an empty line keeps the value, otherwise its numeric value rounded half to even
// (beyond 16 bits the fatal error 6).
void askNumber(ConsoleOut& out, int16_t& value);

// Discards typed-ahead keys, writes " [ ", the text, " ] ? ", reads a line: an empty line
// keeps the text, otherwise the line without its leading and trailing blanks.
void askText(ConsoleOut& out, std::string& value);

// Waits until at least 0.0707 seconds have passed since the previous pace; only when
// somebody types and watches at the console, pacing is on and no key skipped the pauses of
// this run. Keys typed meanwhile are taken as runKey takes them.
void pace(ConsoleOut& out);
// True when pace waits on this console: pacing is on and somebody watches.
bool paceWaits(const ConsoleOut& out);
// The keys typed since are taken as runKey takes them, unless the last look (next_poll set
// to a few milliseconds after it on the monotonic clock) was too recent.
void takeTypedKeys(ConsoleOut& out, double& next_poll);
// Pacing is on when the program starts; --no-pace turns it off.
void setPacing(bool on);
// Starts the pauses of a run again. When the run is paced, writes once the line
// " PRESS ANY KEY TO SKIP THE PAUSES, Q TO QUIT".
void startPacedRun(ConsoleOut& out);
// A key typed while a run works: Q or q ends the program (ProgramEnd), any other key turns
// the pauses off for the rest of the run.
void runKey(int key);
// Starts the pace mark at midnight again (program start, tests).
void resetPace();

// Discards typed-ahead keys, writes "PRESS ENTER TO CONTINUE? " and waits for a line.
void pressEnter(ConsoleOut& out);

// True for the empty text and a text of blanks only (a tab is not a blank).
bool isBlank(std::string_view text);

// The integer as text without blanks: 14 gives "14", -3 gives "-3".
std::string intText(int16_t value);
