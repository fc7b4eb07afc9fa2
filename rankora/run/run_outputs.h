// The files a run writes into OUT: the report, and the export and the page when the program
// was asked for them. They stand or fall together: their names are checked before the first
// price file is read, each is written into a temporary file in OUT as it is formed, and only
// when all are complete do they take their places, holding OUT's lock file so that two runs
// into the same OUT take turns. A failure before that ends the program with a message naming
// the file and leaves every earlier file as it was.
#pragma once

#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

struct ProgramMemory;

// Ends the program, with the message the writing would give later, when OUT is missing, is
// no directory or takes no new file, or when a name of the run's outputs is too long, holds
// a character no file name may hold or is a directory there. Removes the temporary files
// that runs which no longer run left in OUT.
void checkRunOutputs(const RunState& state, const ProgramMemory& memory);

// Ranks the symbols and writes every output of the run, then commits them together.
void writeRunOutputs(RunState& state, const ProgramMemory& memory,
                     const IndicatorSettings& settings, RunTables& tables);
