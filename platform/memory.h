// How much memory the process can hold.
#pragma once

namespace platform {

// The smaller of the machine's physical memory and the address-space and data-size limits
// the process runs under, in bytes.
unsigned long long memoryCeiling();

// Memory freed by the program stays with it for its next use, instead of going back to the
// system at once to be asked for (and cleared page by page) again: each symbol's work takes
// much the room of the symbol before. Call at the start, before any thread starts.
void keepFreedMemory();

}  // namespace platform
