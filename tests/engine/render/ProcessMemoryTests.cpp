// The heap's settings: threads that allocate share a bounded number of malloc arenas.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ProcessMemory.h"

#include "tests/engine/render/SanitizedHeap.h"

#ifndef PELLUCINE_TEST_SANITIZED_HEAP
#include <malloc.h>

namespace {
// The arenas glibc reports (one <heap> element each).
size_t arenaCount() {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out) return 0;
    malloc_info(0, out);
    std::fclose(out);
    const std::string info(text, size);
    std::free(text);
    size_t count = 0;
    for (size_t at = info.find("<heap nr="); at != std::string::npos; at = info.find("<heap nr=", at + 1)) ++count;
    return count;
}
}  // namespace
#endif

TEST(ProcessMemory, ThreadsThatAllocateShareABoundedNumberOfArenas) {
#ifdef PELLUCINE_TEST_SANITIZED_HEAP
    EXPECT_FALSE(engine::ProcessMemory::configureAllocator()) << "the sanitizer's allocator keeps its own settings";
#else
    ASSERT_TRUE(engine::ProcessMemory::configureAllocator());
    constexpr int Threads = 8;
    std::atomic<int> holding{0};
    std::atomic<bool> done{false};
    // Kept where the compiler cannot see them unused (an unused malloc and free pair is elided).
    std::vector<std::atomic<void*>> blocks(Threads);
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i)
        threads.emplace_back([&, i] {
            blocks[static_cast<size_t>(i)] = std::malloc(1024);
            ++holding;
            while (!done) std::this_thread::yield();
            std::free(blocks[static_cast<size_t>(i)]);
        });
    while (holding < Threads) std::this_thread::yield();
    EXPECT_LE(arenaCount(), static_cast<size_t>(engine::ProcessMemory::ArenaLimit));
    done = true;
    for (auto& thread : threads) thread.join();
#endif
}
