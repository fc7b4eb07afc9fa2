// The two passes over the symbol list: the pre-scan for the newest date of the price files
// and the symbol loop. With more than one job (and no pace to keep) the files are read and
// the symbols computed by that many threads ahead of the program's thread, which takes their
// results in the order of the list: the console shows the same lines in the same order, and
// every result is the one the symbols computed one after the other give. A symbol computed
// ahead with settings that an earlier symbol then changed, with a date that needed the parts
// of the date before it, or with its lines formed from another console column than the one
// the console is at, is computed again on the program's thread.
#pragma once

#include "common/text_out.h"
#include "rankora/run/program_flow.h"

// The jobs of a count asked for: the machine's cores for 0 or less.
int jobsOf(int asked);

// The newest last-line date over the price files of the list, into memory.csv_end_date_text.
void preScan(ConsoleOut& out, ProgramMemory& memory, const RunState& state, int jobs);

// Every symbol of the list: its price file loaded, its progress line, its values stored in
// slots 1 up.
void symbolLoop(ConsoleOut& out, Run& run, int jobs);
