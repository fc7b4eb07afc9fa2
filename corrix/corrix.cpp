#include "corrix/corrix.h"

void runCorrix(ConsoleOut&) {}
