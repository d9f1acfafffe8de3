/*
 * Steps an engine by fixed frames and checks what a particle system holds afterwards: launch
 * velocities, fall, fade, emission counts and playing state. Each test makes its Engine before any
 * object and moves time on through Step and Run alone, so the expected numbers follow from frame
 * counts. MakeSystem switches off self-start and steady emission, leaving a test to turn on just
 * what it measures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.05f;

ParticleSystem* MakeSystem(GameObject* go) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    return ps;
}

}  // namespace

TEST(ParticleSystem, BurstFliesWithinItsConeAndFallsAndFades) {
    Engine eng;
    auto* go = GameObject::Create("fx");
    go->transform().setPosition({1, 2, 0});
    auto* ps = MakeSystem(go);
    ps->burstCount = 20;
    ps->startSpeed = 4;
    ps->direction = 90;
    ps->spreadAngle = 60;
    ps->startLifetime = 0.5f;
    ps->gravityModifier = 1;
    ps->startColor = Color(1, 0, 0, 1);
    ps->endColor = Color(1, 0, 0, 0);
    ps->startSize = 0.4f;
    ps->endSize = 0;
    ps->Play();
    ASSERT_EQ(ps->particleCount(), 20);
    for (const auto& p : ps->particles()) {
        const float angle = std::atan2(p.velocity.y, p.velocity.x) * 180 / math::PI;
        // Half of the 60 degree spread lies on either side of direction 90, so 60 to 120; the
        // margin takes up rounding.
        EXPECT_GE(angle, 60 - 1e-3f);
        EXPECT_LE(angle, 120 + 1e-3f);
        EXPECT_NEAR(p.velocity.magnitude(), 4, 1e-4f);
        EXPECT_EQ(p.position, Vector2(1, 2));
    }
    // Copied, because the steps below change the particle and its fall is measured from here.
    const Vector2 v0 = ps->particles()[0].velocity;
    eng.Step(kFrame);
    eng.Step(kFrame);
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, v0.y - 9.81f * 2 * kFrame, 1e-4f);
    // Two frames are 0.1 s of a 0.5 s life, a fifth: alpha falls from 1 to 0.8, size from 0.4 to
    // 0.32.
    EXPECT_NEAR(p.color.a, 1 - 0.1f / 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 0.4f * (1 - 0.1f / 0.5f), 1e-4f);
    EXPECT_TRUE(ps->isPlaying());
    eng.Run(9, kFrame);  // past the particles' lifetime and the 1 s duration
    EXPECT_EQ(ps->particleCount(), 0);
    // 0.55 s had passed at the count above; these frames bring it to 1.05 s, beyond the 1 s
    // duration.
    eng.Run(10, kFrame);
    EXPECT_FALSE(ps->isPlaying()) << "a one-shot system stops once its duration is over and its particles are gone";
}

TEST(ParticleSystem, RateEmitsOverTheDurationAndLoopsWhenAsked) {
    Engine eng;
    auto* go = GameObject::Create("fx");
    auto* ps = MakeSystem(go);
    const float frame = 0.0625f;  // exact in binary, so the counts are too
    ps->rateOverTime = 16;
    ps->duration = 0.5f;
    // Longer than the whole test, so nothing expires and the count equals what was emitted.
    ps->startLifetime = 10;
    ps->Play();
    eng.Run(16, frame);  // one second
    EXPECT_EQ(ps->particleCount(), 8) << "0.5 s at 16 per second";
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "its particles still live";

    auto* looping = MakeSystem(GameObject::Create("loop"));
    looping->rateOverTime = 16;
    looping->duration = 0.5f;
    looping->loop = true;
    looping->startLifetime = 10;
    looping->Play();
    // One particle a frame: two rounds of 0.5 s give 8 each.
    eng.Run(16, frame);
    EXPECT_EQ(looping->particleCount(), 16);
    EXPECT_TRUE(looping->isEmitting());
    looping->Stop();
    EXPECT_FALSE(looping->isPlaying());
    eng.Run(5, frame);
    EXPECT_EQ(looping->particleCount(), 16) << "stopping ends emission, not the live particles";
    looping->Clear();
    EXPECT_EQ(looping->particleCount(), 0);
}

TEST(ParticleSystem, PlayReachesChildrenAndPlayOnAwakeStartsByItself) {
    Engine eng;
    auto* parent = GameObject::Create("parent");
    auto* root = MakeSystem(parent);
    auto* child = MakeSystem(GameObject::Create("child", &parent->transform()));
    root->Play(false);
    EXPECT_FALSE(child->isPlaying());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    root->Stop();
    EXPECT_FALSE(child->isPlaying());

    auto* go = GameObject::Create("auto");
    // Inactive while it is set up, so the cap and burst are in place before SetActive(true) starts
    // it.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->maxParticles = 3;
    ps->burstCount = 5;
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    eng.Step(kFrame);
    EXPECT_EQ(ps->particleCount(), 3) << "never more than maxParticles";
    // Unlike Stop, deactivating drops the live particles too.
    go->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}
