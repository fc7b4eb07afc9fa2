#include "platform/memory.h"

#include <sys/resource.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

void lowerToLimit(unsigned long long& ceiling, int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    if (limit.rlim_cur < ceiling) ceiling = limit.rlim_cur;
}

}  // namespace

unsigned long long memoryCeiling() {
    unsigned long long ceiling = ~0ULL;
    long pages = sysconf(_SC_PHYS_PAGES);
    long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0) {
        ceiling = (unsigned long long)(pages) * (unsigned long long)(page_size);
    }
    lowerToLimit(ceiling, RLIMIT_AS);
    lowerToLimit(ceiling, RLIMIT_DATA);
    return ceiling;
}

void keepFreedMemory() {
#if defined(__GLIBC__)
    // The C library hands freed room at the top of the heap back once it exceeds the trim
    // threshold, and serves large blocks by mappings of their own; both are raised, so that
    // the heap keeps the room of the largest symbol's work.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace platform
