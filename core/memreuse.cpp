#include "memreuse.h"

#include <malloc.h>

bool KeepFreedMemoryForReuse() {
    // Setting either threshold also ends the allocator's own adjustment of both.
    const bool mmapTaken = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kReusedBlockBytes)) == 1;
    const bool trimTaken = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeBytes)) == 1;
    return mmapTaken && trimTaken;
}
