/*
 * Checks that a seed repeats its sequence and that results stay within their bounds. Whole-number
 * ranges leave out the upper end.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"

using namespace platform;

TEST(Random, SeedRepeatsTheSequenceAndRangesHold) {
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 7));
    Random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 7), a[static_cast<size_t>(i)]);
    int seen[7] = {};
    for (int i = 0; i < 7000; ++i) {
        int v = Random::Range(0, 7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        ++seen[v];
    }
    // An even spread puts about 1000 draws on each value.
    for (int c : seen) EXPECT_GT(c, 800);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
}
