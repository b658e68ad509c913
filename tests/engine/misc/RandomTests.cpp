/*
 * Checks the bounds of the random draws, the repeatability of a seeded sequence and use from
 * several threads. The generator is reached through static functions, so seedForTests sets the
 * state for the draws that follow it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>
#include <vector>

#include "engine/random/Random.h"

using namespace engine;

namespace {

TEST(Random, IntegerRangesNeverReachTheirMaximum) {
    Random::seedForTests(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    // The set must hold exactly the four allowed values: the minimum is reachable and the maximum
    // 7 is not. The fixed seed makes the result repeatable.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::range(0, 1), 0);
    // The width of this range does not fit into an int, so computing it in that type would
    // overflow.
    for (int i = 0; i < 100; ++i) ASSERT_LT(Random::range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, EmptyOrReversedIntegerRangeGivesTheMinimum) {
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(5, 2), 5);
}

TEST(Random, FloatDrawsStayInsideInclusiveBounds) {
    Random::seedForTests(11);
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float r = Random::range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
        // Reversed float bounds still give a value between the two, unlike reversed integer
        // bounds, which give the first argument.
        const float reversed = Random::range(3.0f, -2.0f);
        ASSERT_GE(reversed, -2.0f);
        ASSERT_LE(reversed, 3.0f);
    }
    EXPECT_EQ(Random::range(1.5f, 1.5f), 1.5f);
}

TEST(Random, SeedForTestsRepeatsTheSequence) {
    // Mixes integer and float draws, so the seed has to fix both kinds and their order.
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(static_cast<float>(Random::range(0, 1000)));
            out.push_back(Random::value());
        }
        return out;
    };
    Random::seedForTests(42);
    const auto first = draw();
    Random::seedForTests(42);
    EXPECT_EQ(draw(), first);
    Random::seedForTests(43);
    EXPECT_NE(draw(), first);
}

TEST(Random, DrawsFromSeveralThreadsStayInRange) {
    std::vector<std::thread> threads;
    // Each thread counts in its own element, and the vector is read only after the joins, so the
    // counters need no lock.
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &bad] {
            for (int i = 0; i < 5000; ++i) {
                const int v = Random::range(0, 10);
                if (v < 0 || v >= 10) ++bad[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad, std::vector<int>(4, 0));
}

}  // namespace
