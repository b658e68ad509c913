#include "engine/random/Random.h"

#include <algorithm>
#include <mutex>
#include <random>

namespace engine {

namespace {

struct Source {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
};

Source& source() {
    static Source s;
    return s;
}

// 2^24 + 1 equally likely steps cover [0, 1] exactly in single precision.
constexpr uint64_t kUnitSteps = 1u << 24;

}  // namespace

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto& s = source();
    // Widened so spans such as [INT_MIN, INT_MAX) cannot overflow.
    std::uniform_int_distribution<int64_t> dist(minInclusive, static_cast<int64_t>(maxExclusive) - 1);
    std::lock_guard lock(s.mutex);
    return static_cast<int>(dist(s.engine));
}

float Random::value() {
    auto& s = source();
    std::uniform_int_distribution<uint64_t> dist(0, kUnitSteps);
    uint64_t step;
    {
        std::lock_guard lock(s.mutex);
        step = dist(s.engine);
    }
    return static_cast<float>(step) / static_cast<float>(kUnitSteps);
}

float Random::range(float minInclusive, float maxInclusive) {
    const float t = value();
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    // Float rounding in the blend may step just past a bound.
    return std::clamp(minInclusive + (maxInclusive - minInclusive) * t, lo, hi);
}

void Random::seedForTests(uint64_t seed) {
    auto& s = source();
    std::lock_guard lock(s.mutex);
    s.engine.seed(seed);
}

}  // namespace engine
