/*
 * Checks how a curve turns a time into a value: straight and eased presets, cubic pieces shaped by
 * the keys' slopes, and times outside the keys. Each test builds a curve from a factory or a key
 * list and reads it through Evaluate, with exact comparison for end and held values and a small
 * tolerance in between. Odd input, such as no keys or NaN, must still give a fixed value.
 */
#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, LinearIsAStraightLineClampedAtTheEnds) {
    const AnimationCurve c = AnimationCurve::Linear();
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(c.Evaluate(t), t, 1e-6f) << t;
    EXPECT_EQ(c.Evaluate(-3), 0.0f);
    EXPECT_EQ(c.Evaluate(1.5f), 1.0f);
    const AnimationCurve d = AnimationCurve::Linear(2, 10, 4, 20);
    EXPECT_NEAR(d.Evaluate(3), 15, 1e-5f);
    EXPECT_EQ(d.Evaluate(0), 10);
    EXPECT_EQ(d.Evaluate(9), 20);
}

TEST(AnimationCurve, EaseInOutIsSmoothstep) {
    const AnimationCurve c = AnimationCurve::EaseInOut();
    // Repeated adding of 0.05 drifts, so the bound leaves room for a last step just over 1 and the
    // min brings it back.
    for (float t = 0; t <= 1.0001f; t += 0.05f) {
        const float p = std::min(t, 1.0f);
        EXPECT_NEAR(c.Evaluate(p), 3 * p * p - 2 * p * p * p, 1e-5f) << p;
    }
    EXPECT_EQ(c.Evaluate(0), 0.0f);
    EXPECT_EQ(c.Evaluate(1), 1.0f);
}

TEST(AnimationCurve, HermiteUsesEachKeysOwnSlopes) {
    // y = t^2 on [0, 1] (slopes 0 and 2) and y = 1 + 2(t-1) - (t-1)^2 afterwards.
    const AnimationCurve c({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 2, 2), Keyframe(2, 2, 0, 0)});
    EXPECT_NEAR(c.Evaluate(0.5f), 0.25f, 1e-6f);
    // Half way through the second piece: 1 + 2 * 0.5 - 0.25 = 1.75.
    EXPECT_NEAR(c.Evaluate(1.5f), 1.75f, 1e-6f);
    // An infinite slope holds the left value: a step.
    const AnimationCurve step({Keyframe(0, 0, 0, std::numeric_limits<float>::infinity()), Keyframe(1, 1, 0, 0)});
    EXPECT_EQ(step.Evaluate(0.99f), 0.0f);
    EXPECT_EQ(step.Evaluate(1), 1.0f);
}

TEST(AnimationCurve, KeysAreSortedAndDegenerateCurvesAreSafe) {
    const AnimationCurve shuffled({Keyframe(1, 1, 1, 1), Keyframe(0, 0, 1, 1)});
    EXPECT_EQ(shuffled.keys().front().time, 0.0f);
    EXPECT_NEAR(shuffled.Evaluate(0.3f), 0.3f, 1e-6f);

    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(3, 7)}).Evaluate(-100), 7.0f);
    // Both keys fall at time 1, leaving no span to interpolate over; the first value, 4, wins.
    EXPECT_EQ(AnimationCurve::Linear(1, 4, 1, 9).Evaluate(1), 4.0f);
    EXPECT_EQ(AnimationCurve::Linear().Evaluate(std::nanf("")), 0.0f);
    EXPECT_EQ(AnimationCurve::Linear().Evaluate(std::numeric_limits<float>::infinity()), 1.0f);

    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 1), 0);
    // The result is the sorted position: time 0 goes in front of the key at 1, so the index is 0
    // again.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(0, 5), -1) << "a second key at the same time is refused";
    EXPECT_EQ(c.length(), 2);
    c.RemoveKey(7);
    EXPECT_EQ(c.length(), 2);
}

TEST(AnimationCurve, WrapModesRepeatWhenAsked) {
    AnimationCurve c = AnimationCurve::Linear();
    c.postWrapMode = engine::WrapMode::Loop;
    EXPECT_NEAR(c.Evaluate(1.25f), 0.25f, 1e-5f);
    c.postWrapMode = engine::WrapMode::PingPong;
    EXPECT_NEAR(c.Evaluate(1.25f), 0.75f, 1e-5f);
    c.preWrapMode = engine::WrapMode::Loop;
    // Only the mode for times before the first key counts here: -0.25 + 1 = 0.75.
    EXPECT_NEAR(c.Evaluate(-0.25f), 0.75f, 1e-5f);
}

}  // namespace
