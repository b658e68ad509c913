#include <gtest/gtest.h>

#include "roster/graphql/TokenBucket.h"

using Drevikon::Vozerud::Services::TokenBucket;

namespace {

struct Bucket {
    float now = 100.0f;
    TokenBucket bucket{[this] { return now; }};
};

TEST(TokenBucket, TenLeaveAtOnceThenTheEleventhWaitsForARefill) {
    Bucket b;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(b.bucket.TryTake()) << i;
    EXPECT_FALSE(b.bucket.TryTake());
    // Polled every 50 ms: half a token after one poll, a whole one by about 0.1 s.
    b.now += 0.05f;
    EXPECT_FALSE(b.bucket.TryTake());
    EXPECT_NEAR(b.bucket.CurrentTokens(), 0.5f, 1e-3f);
    b.now += 0.05f;
    if (!b.bucket.TryTake()) {
        b.now += 0.05f;  // single precision may leave it a hair short of one
        EXPECT_TRUE(b.bucket.TryTake());
    }
    EXPECT_LT(b.bucket.CurrentTokens(), 1.0f);
}

TEST(TokenBucket, RefillIsCappedAtCapacity) {
    Bucket b;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(b.bucket.TryTake());
    b.now += 60.0f;
    b.bucket.Refill();
    EXPECT_FLOAT_EQ(b.bucket.CurrentTokens(), 10.0f);
}

TEST(TokenBucket, TenPerSecondAfterTheFirstBurst) {
    Bucket b;
    int sent = 0;
    for (int step = 0; step <= 20; ++step) {  // two seconds in 0.1 s steps
        while (b.bucket.TryTake()) ++sent;
        b.now += 0.1f;
    }
    EXPECT_GE(sent, 10 + 19);
    EXPECT_LE(sent, 10 + 21);
}

}  // namespace
