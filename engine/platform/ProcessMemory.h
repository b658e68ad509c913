#pragma once
// How the process's heap gives memory back. glibc gives each thread that allocates (the
// software renderer's, the worker pool's) an arena of its own, whose freed pages stay resident,
// and lets large blocks move from their own mappings into the heap once one was freed, where
// they stay after they are freed too. configureAllocator() bounds the arenas and keeps large
// blocks in mappings of their own, so freeing them returns them; call it first in main(),
// before any thread starts. releaseFreePages() hands the heap's free pages back after a phase
// that let much go. Both do nothing where the C library is not glibc.
#include <cstddef>

namespace engine {

class ProcessMemory {
public:
    // At most this many malloc arenas: the main one and one shared by every other thread.
    static constexpr int ArenaLimit = 2;
    // Blocks at least this large get a mapping of their own. The software renderer holds what
    // a frame draws in blocks of 64 KiB and frees them once it is drawn: mapped, they go back
    // after each frame instead of staying resident in the heap.
    static constexpr std::size_t MappedBlockBytes = 64 * 1024;

    // False (logged) when the C library refused a setting.
    static bool configureAllocator();
    static void releaseFreePages();
};

}  // namespace engine
