// The split and dividend adjustment of one price file.
#pragma once

#include <string>

#include "common/text_out.h"

// Runs the whole dialogue and writes the output file (OUTPUT.CSV in the current directory
// unless named otherwise). "FINISHED" is followed by the count of rows adjusted and their
// date range. A failure is thrown as CorrixFailure or FatalError; the output file is then
// left as it was.
void runCorrix(ConsoleOut& out, const std::string& output_name = "OUTPUT.CSV");

// runCorrix with its failures shown on the console: returns 0 after "FINISHED", or after
// the message of the failure that ended the run its error number (62 when the answers ran
// out, 53 when the input file is missing, ...), 1 when it has none.
int runCorrixProgram(ConsoleOut& out, const std::string& output_name = "OUTPUT.CSV");
