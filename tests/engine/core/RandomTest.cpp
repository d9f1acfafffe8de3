/*
 * Checks that a RandomSource repeats its sequence for a given seed, and that the static Random
 * calls follow the seed in the Engine's options. It also pins the range rules: an integer upper
 * bound is excluded, while float bounds are both allowed and may come in reverse order.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Engine.h"

namespace {

TEST(RandomSource, SameSeedSameSequence) {
    engine::RandomSource a(7), b(7), c(8);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 20; ++i) {
        sa.push_back(a.Range(0, 1000));
        sb.push_back(b.Range(0, 1000));
        sc.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    a.Seed(7);
    EXPECT_EQ(a.Range(0, 1000), sa.front());
}

TEST(Random, EngineSourceFollowsItsSeed) {
    engine::EngineOptions o;
    o.seed = 99;
    std::vector<float> first;
    {
        // The inner scope destroys the first engine before the second is made, so the second must
        // start again from seed 99 instead of carrying on at the sixth number.
        engine::Engine eng(o);
        for (int i = 0; i < 5; ++i) first.push_back(engine::Random::Range(-1.0f, 1.0f));
    }
    engine::Engine eng(o);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine::Random::Range(-1.0f, 1.0f), first[i]);
    engine::Random::InitState(99);
    EXPECT_EQ(engine::Random::Range(-1.0f, 1.0f), first[0]);
}

TEST(RandomSource, IntegerUpperBoundIsExcluded) {
    engine::RandomSource r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(2, 6));
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    // An empty or reversed integer range gives back its first argument, so Range(5, 3) is 5.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 3), 5);
    std::set<int> neg;
    for (int i = 0; i < 200; ++i) neg.insert(r.Range(-2, 0));
    EXPECT_EQ(neg, (std::set<int>{-2, -1}));
}

TEST(RandomSource, FloatBoundsAreBothIncluded) {
    engine::RandomSource r(3);
    for (int i = 0; i < 5000; ++i) {
        const float v = r.Range(1.5f, 2.5f);
        ASSERT_GE(v, 1.5f);
        ASSERT_LE(v, 2.5f);
        const float w = r.Range(2.5f, 1.5f);
        ASSERT_GE(w, 1.5f);
        ASSERT_LE(w, 2.5f);
    }
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
