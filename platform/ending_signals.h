// The signals that end the program, and what a handler for them may do: every function here
// is safe in a signal handler.
#pragma once

namespace platform {

// Calls `use` for every signal whose default action ends the program and that can be
// caught, the real-time ones included. SIGXFSZ and SIGPIPE are not among them (the console
// ignores them: a write beyond the file-size limit or to a closed pipe fails with an error
// instead), nor the stop key.
void forEachEndingSignal(void (*use)(int signo));

// Gives the signal its default action and raises it: an ending signal ends the program so
// that the exit status tells the signal; the stop key stops it until it is continued.
void raiseWithDefaultAction(int signo);

// Removes the temporary files of the outputs not yet committed (see files.h).
void removeTemporaryFiles();

}  // namespace platform
