/*
 * Plays a clip, a callback given t from 0 to 1, through fixed 0.1 s frames and checks the values
 * it receives. The helper's clip logs each t and scales its object, so the tests see both the
 * calls and their effect.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ClipAnimation.h"

using namespace engine;

namespace {
constexpr float kFrame = 0.1f;

// A bubble pop: grows from 1 to 2 and records each t it was given.
ClipAnimation* MakePop(GameObject* go, std::vector<float>* seen, bool automatic) {
    auto* anim = go->AddComponent<ClipAnimation>();
    anim->clipLength = 0.25f;
    anim->playAutomatically = automatic;
    // The clip keeps the bare pointer, so the vector must outlive the clip's last call.
    anim->clip = [seen](GameObject& g, float t) {
        seen->push_back(t);
        g.transform().setLocalScale(Vector3(1, 1, 1) * (1 + t));
    };
    return anim;
}
}  // namespace

TEST(ClipAnimation, ClipRunsFromZeroToOneOverItsLength) {
    Engine eng;
    std::vector<float> seen;
    auto* go = GameObject::Create("bubble");
    auto* anim = MakePop(go, &seen, false);
    eng.Step(kFrame);
    EXPECT_TRUE(seen.empty()) << "not played automatically";
    anim->Play();
    EXPECT_TRUE(anim->isPlaying());
    // Elapsed time over 0.25 s gives 0, 0.4, 0.8 and then 1.2, which is capped at 1; the spare
    // frame must add no call.
    eng.Run(5, kFrame);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0], 0);
    EXPECT_NEAR(seen[1], 0.4f, 1e-5f);
    EXPECT_NEAR(seen[2], 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(seen[3], 1) << "the last frame lands exactly on the end";
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2);

    anim->Play();  // plays again from the start
    // No step has run since Play, so Play itself must have applied t = 0.
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1);
}

TEST(ClipAnimation, PlaysAutomaticallyWhenItsObjectComesOn) {
    Engine eng;
    std::vector<float> seen;
    auto* go = GameObject::Create("bubble");
    go->SetActive(false);
    // Added while the object is off, so its fields are set before activation starts it.
    auto* anim = MakePop(go, &seen, true);
    go->SetActive(true);
    EXPECT_TRUE(anim->isPlaying());
    eng.Step(kFrame);
    EXPECT_EQ(seen, std::vector<float>{0}) << "started in the frame it came on";
    go->SetActive(false);
    EXPECT_FALSE(anim->isPlaying());

    // A clip that throws is logged and does not stop the frame.
    LogCapture log;
    anim->clip = [](GameObject&, float) { throw std::runtime_error("boom"); };
    go->SetActive(true);
    // Four frames outlast the 0.25 s clip.
    eng.Run(4, kFrame);
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_FALSE(anim->isPlaying());
}
