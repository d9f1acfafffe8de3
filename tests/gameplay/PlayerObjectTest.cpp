/*
 * Checks the character during a play: the reset at a stage start, the patrol between its two
 * pivots, contact with viruses, the animation on show and the skin it wears. The tests call the
 * player and the stage directly and then run frames, since the patrol and the delayed animations
 * advance with time. Temperature and selected skin pass through the shared profile: a stage start
 * resets the first and reads the second, and a virus contact raises the temperature there.
 */
#include "gameplay/PlayerObject.h"

#include <gtest/gtest.h>

#include "common/PlayFixture.h"
#include "data/SkinDataHelper.h"
#include "engine/anim/SkeletonAnimation.h"
#include "gameplay/Blade.h"
#include "gameplay/PlayerSkeletonAnimController.h"
#include "gameplay/effects/EchoEffect.h"

using namespace Quellora;
using testing_support::PlayFixture;

namespace {

// The smallest skeleton these tests can play: one bone and one slot, whose attachment "body" is
// present in every skin. Clip names must match those PlayerBench gives the controller, and skins
// "1" and "2" are the ones the tests wear.
std::shared_ptr<const engine::SkeletonData> TinyCharacter() {
    auto data = std::make_shared<engine::SkeletonData>();
    data->name = "character";
    data->bones.emplace_back();
    data->bones.back().name = "root";
    data->slots.emplace_back();
    data->slots.back().name = "body";
    data->slots.back().attachmentName = "body";
    for (const char* skin : {"default", "1", "2"}) {
        engine::SkeletonSkin s;
        s.name = skin;
        engine::SkinAttachment a;
        a.attachment.name = "body";
        s.attachments.push_back(a);
        data->skins.push_back(s);
    }
    for (const char* anim : {"idle", "blink", "hit", "run"}) {
        engine::SkeletonAnimationClip clip;
        clip.name = anim;
        // Shorter than the half second after which the character returns to running, so a test
        // that still sees "hit" at 0.45 s is watching the delay, not the clip's length.
        clip.duration = 0.4f;
        data->animations.push_back(clip);
    }
    return data;
}

// Builds a player and a stage and runs one frame. Without `withSkeleton` the `anim` pointer stays
// null, which is enough for tests of movement and contact.
struct PlayerBench {
    PlayFixture f;
    PlayerObject* player = nullptr;
    PlayerSkeletonAnimController* anim = nullptr;
    Stage* stage = nullptr;

    explicit PlayerBench(bool withSkeleton = false) {
        player = f.MakePlayer();
        if (withSkeleton) {
            auto* skeleton = player->gameObject().AddComponent<engine::SkeletonAnimation>();
            // Asset, first skin and clip names are all in place before the constructor's frame
            // runs, so the components find them when they start.
            skeleton->skeletonDataAsset = TinyCharacter();
            skeleton->initialSkinName = "1";
            anim = player->gameObject().AddComponent<PlayerSkeletonAnimController>();
            anim->idleAnimationName = "idle";
            anim->blinkEyeAnimationName = "blink";
            anim->hitAnimationName = "hit";
            anim->runAnimationName = "run";
        }
        stage = f.MakeStage();
        f.Step();
    }
    // Name of the clip on track 0, or an empty string while there is no state or nothing plays.
    // Needs a bench made with a skeleton, because it reads through `anim`.
    std::string Track0() {
        engine::TrackEntry* t = anim->skeletonAnimationState ? anim->skeletonAnimationState->GetCurrent(0) : nullptr;
        return t ? t->animationName : "";
    }
    float X() { return player->transform().position().x; }
};

}  // namespace

TEST(PlayerObject, StartsHiddenAndEveryStageStartResetsItAndRunsRight) {
    PlayerBench b;
    EXPECT_FALSE(b.player->meshRenderer->enabled()) << "hidden until a stage starts";
    EXPECT_EQ(b.X(), 0) << "placed at local x 0 before the first frame";
    EXPECT_FLOAT_EQ(b.player->Speed(), 4.0f / 3) << "pivots 4 apart, 3 s a leg";
    // The second round starts with the character away from the centre and the temperature raised
    // again, so it proves the reset and not just the initial values.
    for (int run = 0; run < 2; ++run) {
        b.f.profile().CurrentStagePlayerTemp = 38.5f;
        b.player->StartNewStage(nullptr, b.stage);
        EXPECT_EQ(b.f.profile().CurrentStagePlayerTemp, 37);
        EXPECT_EQ(b.X(), 0);
        EXPECT_EQ(b.player->transform().localEulerAngles().y, -180) << "faces right";
        EXPECT_TRUE(b.player->meshRenderer->enabled());
        EXPECT_EQ(b.player->stageObject.get(), b.stage);
        // 45 frames at 4/3 units a second bring the character to about x 1. The count below goes
        // on from these 45: the first move is 2 units, 1.5 s or 90 frames, and one more frame
        // reports its end.
        b.f.RunSeconds(0.75f);
        EXPECT_GT(b.X(), 0.5f);
        EXPECT_LT(b.X(), 1.5f) << "halfway to the right pivot";
        EXPECT_FALSE(b.player->IsAllowToMove());
        int frames = 45;
        while (!b.player->IsAllowToMove() && frames < 200) {
            b.f.Step();
            ++frames;
        }
        EXPECT_NEAR(frames, 91, 1) << "1.5 s, then the completion";
        EXPECT_FLOAT_EQ(b.X(), 2) << "the first move ends on the right pivot";
        EXPECT_TRUE(b.player->IsMovingLeft());
        b.player->CompleteStage();
        b.f.Step();
    }
}

TEST(PlayerObject, PatrolsLegsOfThreeSecondsBetweenThePivots) {
    PlayerBench b;
    b.player->StartNewStage(nullptr, b.stage);
    b.f.RunSeconds(1.6f);
    ASSERT_TRUE(b.player->IsMovingLeft());
    // 3.1 s after the start, the left leg has run for about 1.6 s: 2 - 1.6 * 4/3 is roughly -0.13,
    // just inside the tolerance.
    b.f.RunSeconds(1.5f);
    EXPECT_NEAR(b.X(), 0, 0.15f) << "4/3 world units a second from the right pivot";
    EXPECT_EQ(b.player->transform().localEulerAngles().y, 0) << "faces left";
    // Now 4.7 s in. The left pivot was reached at about 4.5 s, so the character is some 0.27 units
    // back on its way right.
    b.f.RunSeconds(1.6f);
    EXPECT_FALSE(b.player->IsMovingLeft()) << "turned at the left pivot";
    EXPECT_NEAR(b.X(), -2, 0.4f);
    EXPECT_EQ(b.player->transform().localEulerAngles().y, -180);
    b.player->CompleteStage();
    const float stopped = b.X();
    b.f.RunSeconds(1);
    EXPECT_EQ(b.X(), stopped) << "stops where it stands";
}

TEST(PlayerObject, ActiveVirusContactRaisesTheTemperatureAndIsNotScored) {
    PlayerBench b;
    auto kind = b.f.AddVirus(1, 10, 0.5f, {.body = false, .pieces = 0, .effects = false});
    // A copy, because the viruses released from the table share its row: changing `kind` itself
    // would take the damage from the others as well.
    auto harmless = std::make_shared<VirusData>(*kind);
    harmless->damage = 0;
    b.stage->StartStage(b.f.AddStage(2, 0, 10, 20, 30, {{1, 5}}), nullptr);
    b.player->StartNewStage(nullptr, b.stage);
    for (int i = 0; i < 4; ++i) b.stage->Spawn(0);
    auto v = PlayFixture::LiveViruses(*b.stage);
    v[2]->data = harmless;
    v[3]->IsActive = false;  // already cut
    engine::Ref<engine::GameObject> cutRef(&v[3]->gameObject());
    // Hands over a collision with nothing but the other object set, so contacts happen in a chosen
    // order without physics.
    auto hit = [&](Virus* virus) {
        b.player->OnCollisionEnter2D(engine::Collision2D{&virus->gameObject(), nullptr, nullptr, nullptr});
    };
    hit(v[0]);
    hit(v[1]);  // two in the same step add both
    // The stage start set 37, and two contacts of 0.5 each make 38.
    EXPECT_FLOAT_EQ(b.f.profile().CurrentStagePlayerTemp, 38);
    hit(v[2]);
    EXPECT_FLOAT_EQ(b.f.profile().CurrentStagePlayerTemp, 38);
    EXPECT_EQ(b.stage->listKilledVirusName.size(), 3u) << "a virus with no damage still counts as dealt with";
    hit(v[3]);
    EXPECT_EQ(b.stage->listKilledVirusName.size(), 3u);
    EXPECT_EQ(b.stage->score, 0);
    EXPECT_EQ(b.stage->numberCut, 0);
    b.f.Step();
    EXPECT_TRUE(cutRef) << "an inactive virus is left alone";
    // The three viruses dealt with are gone after the frame. The one left is v[3], which still
    // exists although it is inactive.
    EXPECT_EQ(PlayFixture::LiveViruses(*b.stage).size(), 1u);

    // Something that is not a virus changes nothing either.
    auto* rock = engine::GameObject::Create("rock");
    b.player->OnCollisionEnter2D(engine::Collision2D{rock, nullptr, nullptr, nullptr});
    EXPECT_FLOAT_EQ(b.f.profile().CurrentStagePlayerTemp, 38);
}

TEST(PlayerObject, WinIdlesHalfASecondLaterAndCutsReturnToRunning) {
    PlayerBench b(true);
    b.player->StartNewStage(nullptr, b.stage);
    EXPECT_EQ(b.Track0(), "run");
    b.player->PlayAttackAnimation();
    EXPECT_EQ(b.Track0(), "hit");
    b.f.RunSeconds(0.45f);
    EXPECT_EQ(b.Track0(), "hit");
    b.f.RunSeconds(0.1f);
    EXPECT_EQ(b.Track0(), "run");
    b.player->PlayWinEffect();
    // Completing the stage stops the patrol but must not drop the idle that the win has already
    // scheduled.
    b.player->CompleteStage();
    b.f.RunSeconds(0.45f);
    EXPECT_EQ(b.Track0(), "run");
    b.f.RunSeconds(0.1f);
    EXPECT_EQ(b.Track0(), "idle");
    b.player->ShowPlayerSprite(false);
    EXPECT_FALSE(b.player->meshRenderer->enabled());
}

TEST(PlayerObject, CutThatWinsTheStageEndsInIdle) {
    // The cut's return to running and the win's idle fall due together; idle shows last.
    PlayerBench b(true);
    b.player->StartNewStage(nullptr, b.stage);
    b.player->PlayAttackAnimation();
    b.player->PlayWinEffect();
    b.player->CompleteStage();
    // Long enough for both half-second delays to have run out, so the check sees what remains
    // after the two have fired.
    b.f.RunSeconds(0.6f);
    EXPECT_EQ(b.Track0(), "idle");
}

TEST(PlayerObject, StageStartWearsTheSelectedSkinOnSkeletonAndBlade) {
    PlayerBench b(true);
    auto* bladeObject = engine::GameObject::Create("blade");
    auto* blade = bladeObject->AddComponent<Blade>();
    auto* echo = bladeObject->AddComponent<EchoEffect>();
    b.player->blade = blade;
    auto material = std::make_shared<engine::Material>();
    auto sprite = std::make_shared<engine::Sprite>();
    // The row ties the profile's skin number 2 to the skeleton's skin named "2" and to the blade's
    // material and echo sprite.
    SkinDataHelper::Instance()->listSkinData.push_back({2, "2", material, sprite});
    b.f.Step();

    b.f.profile().setCurrentSelectedSkin(2);
    b.player->StartNewStage(nullptr, b.stage);
    EXPECT_EQ(b.anim->skeleton->skinName(), "2");
    EXPECT_EQ(b.Track0(), "run") << "the first move plays on the rebuilt state";
    EXPECT_EQ(blade->material, material);
    EXPECT_EQ(echo->echoSprite, sprite);

    // A skin the catalogue does not know leaves both as they were.
    b.f.profile().setCurrentSelectedSkin(7);
    b.player->StartNewStage(nullptr, b.stage);
    EXPECT_EQ(b.anim->skeleton->skinName(), "2");
    EXPECT_EQ(blade->material, material);
}
