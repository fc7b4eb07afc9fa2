// How much memory the process can hold.
#pragma once

namespace platform {

// The smaller of the machine's physical memory and the address-space and data-size limits
// the process runs under, in bytes.
unsigned long long memoryCeiling();

// Keeps the memory the program frees for its next allocations instead of handing it back to
// the system at once: a program that sizes and frees the same tables for every symbol on
// several threads would otherwise fault them in again (and stop the other threads to drop
// the mappings) every time. The peak the program holds is the same.
void keepFreedMemory();

}  // namespace platform
