/*
 * Draws from seeded generators and checks range ends, evenness and repeatability; integer ranges
 * leave out their upper bound, while real ranges may reach it.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <map>

using engine::Random;

TEST(Random, IntegerDrawsAreHalfOpenAndEven) {
    Random r(3);
    std::map<int, int> counts;
    for (int i = 0; i < 160000; ++i) ++counts[r.range(-8, 8)];
    EXPECT_EQ(counts.size(), 16u) << "-8 to 7";
    EXPECT_EQ(counts.count(8), 0u);
    // 160000 draws over 16 values average 10000 each; the standard deviation is about 97, so 500
    // leaves roughly five of them.
    for (auto [v, n] : counts) EXPECT_NEAR(n, 10000, 500) << v;
    // An empty range returns its lower bound instead of failing.
    EXPECT_EQ(r.range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(r.range(0, 1), 0);
}

TEST(Random, RealDrawsStayInTheClosedRange) {
    Random r(9);
    float lo = 100, hi = -100;
    for (int i = 0; i < 200000; ++i) {
        const float v = r.range(1.f, 2.5f);
        ASSERT_GE(v, 1.f);
        ASSERT_LE(v, 2.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1.001f);
    EXPECT_GT(hi, 2.499f);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}
