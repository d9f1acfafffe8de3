/*
 * Checks the echoes a blade leaves while it cuts: their alternating offsets, spacing in time,
 * sprite, tilt and removal after a second. Each test builds an EchoBench, then drives it with
 * scripted touches and stepped frames. Press and Release each run a frame of their own, so they
 * count in the frame sums. Results are read from the live Echo objects and from the effect's
 * curIdx, which goes up by one with each echo.
 */
#include "gameplay/effects/EchoEffect.h"

#include <gtest/gtest.h>

#include "common/PlayFixture.h"
#include "common/ScriptedTouch.h"
#include "gameplay/Blade.h"
#include "gameplay/effects/Echo.h"

using namespace Quellora;
using testing_support::PlayFixture;

namespace {
struct EchoBench {
    PlayFixture f;
    EchoEffect* effect = nullptr;
    engine::SpriteRef sprite = std::make_shared<engine::Sprite>();

    explicit EchoBench(float interval) {
        auto* camObject = engine::GameObject::Create("Main Camera");
        camObject->setTag("MainCamera");
        camObject->transform().setPosition({0, 0, -10});
        camObject->AddComponent<engine::Camera>();
        auto* go = engine::GameObject::Create("Blade");
        go->AddComponent<engine::Rigidbody2D>()->setIsKinematic(true);
        go->AddComponent<Blade>();
        effect = go->AddComponent<EchoEffect>();
        effect->startTimeBtwSpawns = interval;
        effect->rotateSpeed = 30;
        effect->echo = engine::MakeTemplate("echo", [](engine::GameObject& e) {
            e.AddComponent<engine::SpriteRenderer>();
            e.AddComponent<Echo>();
        });
        effect->SetEchoSprite(sprite);
        // One frame runs before the state becomes Playing, so the new components have started
        // before the first touch.
        f.Step();
        f.gm().GameManagerState = GameState::Playing;
        f.gm().curLimitCutting = 4.9f;
    }
    // Vertical offsets of the live echoes from the blade at y = 0, oldest first.
    std::vector<float> Offsets() {
        std::vector<float> out;
        for (Echo* e : engine::FindObjectsOfType<Echo>()) out.push_back(e->transform().position().y);
        return out;
    }
};
}  // namespace

TEST(EchoEffect, EchoesAlternateAboveAndBelowAcrossSwipes) {
    EchoBench b(0);  // one echo every cutting frame
    testing_support::Press(*b.f.eng, {0, 0});
    b.f.Step(2);
    testing_support::Release(*b.f.eng);  // three cutting frames: +, -, +
    b.f.Step(5);
    EXPECT_EQ(b.effect->curIdx, 3) << "no echo while not cutting";
    testing_support::Press(*b.f.eng, {0, 0});
    b.f.Step();
    // Three echoes come from the first swipe and two from the second, whose Press and Step are a
    // frame each. The fourth sits at -0.1: the sign carries on from the first swipe instead of
    // starting again at +0.1.
    const std::vector<float> want = {0.1f, -0.1f, 0.1f, -0.1f, 0.1f};
    const auto got = b.Offsets();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << i;
    testing_support::Release(*b.f.eng);  // the newest echo starts in this frame
    Echo* last = engine::FindObjectsOfType<Echo>().back();
    ASSERT_TRUE(last->renderer);
    EXPECT_EQ(last->renderer->sprite, b.sprite);
    EXPECT_NEAR(last->transform().eulerAngles().z, 30, 1e-3f);
}

TEST(EchoEffect, SpacesEchoesByTheIntervalAndRemovesEachAfterASecond) {
    EchoBench b(0.05f);
    testing_support::Press(*b.f.eng, {0, 0});
    // Echoes fall in cutting frames 1, 5 and 9; the next is due in frame 13.
    b.f.Step(11);  // 12 cutting frames
    // The first comes at once; then one every ceil(0.05 / (1/60)) + 1 = 4 frames.
    EXPECT_EQ(b.effect->curIdx, 3);
    // The oldest echo is now about 0.7 s old, so none has been removed. The later 0.55 s takes it
    // to about 1.25 s, past its second.
    b.f.RunSeconds(0.5f);
    const size_t live = engine::FindObjectsOfType<Echo>().size();
    EXPECT_EQ(static_cast<int>(live), b.effect->curIdx);
    b.f.RunSeconds(0.55f);
    EXPECT_LT(static_cast<int>(engine::FindObjectsOfType<Echo>().size()), b.effect->curIdx) << "the oldest are gone";
    b.effect->SetEchoSprite(nullptr);
    // Six frames, more than the four between echoes, so at least one echo is made after the sprite
    // was cleared.
    b.f.RunSeconds(0.1f);
    testing_support::Release(*b.f.eng);
    Echo* last = engine::FindObjectsOfType<Echo>().back();
    ASSERT_TRUE(last->renderer);
    EXPECT_EQ(last->renderer->sprite, nullptr) << "a skin without echo sprite";
}
