// The heap's settings: large blocks in mappings of their own, given back when freed.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>

#include "engine/platform/ProcessMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define PELLUCINE_TEST_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLUCINE_TEST_SANITIZED_HEAP 1
#endif
#endif

TEST(ProcessMemory, BlocksFromTheThresholdUpAreMappedAndGoBackWhenFreed) {
#ifdef PELLUCINE_TEST_SANITIZED_HEAP
    EXPECT_FALSE(engine::ProcessMemory::configureAllocator()) << "the sanitizer's allocator keeps its own settings";
#else
    ASSERT_TRUE(engine::ProcessMemory::configureAllocator());
    const auto mapped = [] { return mallinfo2().hblks; };
    // The heap's free top serves any block that fits in it; trimmed, it has no room left.
    malloc_trim(0);
    const size_t before = mapped();
    void* block = std::malloc(engine::ProcessMemory::MappedBlockBytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mapped(), before + 1) << "a block of the threshold's size has a mapping of its own";
    std::free(block);
    EXPECT_EQ(mapped(), before) << "which went back when it was freed";
    malloc_trim(0);
    void* small = std::malloc(engine::ProcessMemory::MappedBlockBytes / 2);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(mapped(), before) << "a smaller block comes from the heap";
    std::free(small);
#endif
}
