#pragma once
// PELLUCINE_TEST_SANITIZED_HEAP is defined where a sanitizer's allocator stands in for glibc's:
// its arenas and statistics are not the ones the tests that read them expect.
#if defined(__SANITIZE_ADDRESS__)
#define PELLUCINE_TEST_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLUCINE_TEST_SANITIZED_HEAP 1
#endif
#endif
