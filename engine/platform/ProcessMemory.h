#pragma once
// How many malloc arenas the process keeps. glibc gives each thread that allocates (the software
// renderer's, the worker pool's) an arena of its own, whose freed pages stay resident;
// configureAllocator() bounds them. Call it first in main(), before any thread starts. It does
// nothing where the C library is not glibc.
//
// Large blocks keep glibc's own mapping threshold: a fixed one gives a few MiB back between
// frames but costs every large block's pages being faulted in again (start and frames slower).
namespace engine {

class ProcessMemory {
public:
    // At most this many malloc arenas: the main one and one shared by every other thread.
    static constexpr int ArenaLimit = 2;

    // False (noted) when the allocator refused the setting (a sanitizer's does).
    static bool configureAllocator();
};

}  // namespace engine
