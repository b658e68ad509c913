#include "engine/platform/ProcessMemory.h"

#include "engine/log/Log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

bool ProcessMemory::configureAllocator() {
#if defined(__GLIBC__)
    const bool ok = mallopt(M_ARENA_MAX, ArenaLimit) == 1;
    // A sanitizer's allocator refuses it; the game runs on as before.
    if (!ok) Log::info("[ProcessMemory] The allocator kept its own settings.");
    return ok;
#else
    return true;
#endif
}

}  // namespace engine
