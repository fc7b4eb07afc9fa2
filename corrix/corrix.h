// The split and dividend adjustment of one price file.
#pragma once

#include "common/text_out.h"

// Runs the whole dialogue and writes OUTPUT.CSV in the current directory.
void runCorrix(ConsoleOut& out);
