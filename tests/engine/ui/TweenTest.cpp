/*
 * Punches an object's scale and steps frames to see it swing, settle and return to rest. The rest
 * scale is the one the object had before the first punch, and it must come back exactly, whether
 * the tween runs out, is stopped or is replaced.
 */
#include "engine/ui/Tween.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;
using namespace engine::ui;

namespace {
constexpr float kFrame = 1.0f / 60;

struct TweenFixture : ::testing::Test {
    Engine eng;
    GameObject* go = GameObject::Create("button");
    Vector3 scale() const { return go->transform().localScale(); }
};
}  // namespace

TEST_F(TweenFixture, PunchSwingsAndSettlesExactlyAtRest) {
    Tween::PunchScale(*go, 0.1f, 0.2f, 1.2f);
    float maxX = 1, minX = 1;
    bool yFollowsX = true;
    for (int i = 0; i < 60; ++i) {
        eng.Step(kFrame);
        maxX = std::max(maxX, scale().x);
        minX = std::min(minX, scale().x);
        // The y punch of 0.2 is twice the x punch of 0.1, so its offset from rest must be double
        // in each frame.
        yFollowsX = yFollowsX && std::abs((scale().y - 1) - 2 * (scale().x - 1)) < 1e-5f;
    }
    EXPECT_GT(maxX, 1.05f) << "it pushes out";
    EXPECT_LT(minX, 1.0f) << "and springs back past rest";
    EXPECT_LE(maxX, 1.1f);
    EXPECT_TRUE(yFollowsX);
    EXPECT_EQ(scale().z, 1);
    // 60 frames cover 1.0 s of the 1.2 s punch; 0.3 s more carries it past the end.
    eng.RunFor(0.3f, kFrame);
    EXPECT_EQ(scale(), Vector3(1, 1, 1));
    EXPECT_TRUE(go->GetComponents<PunchScaleTween>().empty()) << "a finished tween removes itself";
}

TEST_F(TweenFixture, StopReturnsToRestAtOnce) {
    Tween::PunchScale(*go, 0.1f, 0.1f, 1.2f);
    eng.Run(5, kFrame);
    ASSERT_NE(scale(), Vector3(1, 1, 1));
    Tween::Stop(*go);
    EXPECT_EQ(scale(), Vector3(1, 1, 1));
    eng.Run(5, kFrame);
    EXPECT_EQ(scale(), Vector3(1, 1, 1)) << "a stopped tween moves it no more";
}

TEST_F(TweenFixture, RepeatedPunchesNeverDrift) {
    go->transform().setLocalScale({2, 2, 1});
    for (int i = 0; i < 10; ++i) {
        Tween::PunchScale(*go, 0.5f, 0.5f, 1.0f);
        // Four frames leave the one-second punch in mid-swing. Taking that scale as the new rest
        // would let the error grow with each round.
        eng.Run(4, kFrame);
    }
    EXPECT_EQ(go->GetComponents<PunchScaleTween>().size(), 1u) << "a new punch replaces the running one";
    Tween::Stop(*go);
    EXPECT_EQ(scale(), Vector3(2, 2, 1));
}

TEST_F(TweenFixture, RunsWhileTheGameIsPaused) {
    eng.time().timeScale = 0;
    Tween::PunchScale(*go, 0.1f, 0.1f, 1.2f);
    eng.Run(5, kFrame);
    EXPECT_NE(scale(), Vector3(1, 1, 1));
    EXPECT_EQ(Tween::PunchScale(*go, 0.1f, 0.1f, 0), nullptr) << "no time, no punch";
}
