#pragma once
// The engine's unseeded random source: one process-wide generator behind a lock, so start-up
// work on worker threads may draw from it too. Integer ranges exclude their maximum; float
// ranges include both ends. Seeded from the operating system unless a test pins the seed.
#include <cstdint>

namespace engine {

class Random {
public:
    // A whole number in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int range(int minInclusive, int maxExclusive);
    // A number between the two bounds, both included (the bounds may come in either order).
    static float range(float minInclusive, float maxInclusive);
    // A number in [0, 1], both ends included.
    static float value();

    // Makes every later draw repeat the same sequence; for deterministic tests only.
    static void seedForTests(uint64_t seed);
};

}  // namespace engine
