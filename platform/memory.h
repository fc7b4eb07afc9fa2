// How much memory the process can hold.
#pragma once

namespace platform {

// The smaller of the machine's physical memory and the address-space and data-size limits
// the process runs under, in bytes.
unsigned long long memoryCeiling();

}  // namespace platform
