/*
 * Pins down eng::Random: equal seeds repeat the same draws, the plain draw stays in [0, 1), and
 * the integer draw includes both bounds.
 */
#include "engine/util/rng.hpp"

#include <gtest/gtest.h>

#include <set>

TEST(Random, SameSeedSameDraws) {
    eng::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.random(1, 24), b.random(1, 24));
}

TEST(Random, UnitIntervalAndInclusiveRange) {
    eng::Random r(7);
    std::set<long long> seen;
    for (int i = 0; i < 5000; ++i) {
        const double u = r.random();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const long long k = r.random(3, 8);
        ASSERT_GE(k, 3);
        ASSERT_LE(k, 8);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 6u) << "both ends are reached";
    EXPECT_EQ(r.random(5, 5), 5);
    // With the bounds reversed, the result is only required not to fall below the smaller one.
    EXPECT_EQ(eng::Random(1).random(9, 2) >= 2, true);
}
