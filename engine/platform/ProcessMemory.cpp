#include "engine/platform/ProcessMemory.h"

#include <string>

#include "engine/log/Log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

bool ProcessMemory::configureAllocator() {
#if defined(__GLIBC__)
    bool ok = mallopt(M_ARENA_MAX, ArenaLimit) == 1;
    // A fixed threshold also keeps glibc from raising it each time a mapped block is freed.
    ok = mallopt(M_MMAP_THRESHOLD, static_cast<int>(MappedBlockBytes)) == 1 && ok;
    // A sanitizer's allocator refuses them; the game runs on as before.
    if (!ok) Log::info("[ProcessMemory] The allocator kept its own settings.");
    return ok;
#else
    return true;
#endif
}

void ProcessMemory::releaseFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
