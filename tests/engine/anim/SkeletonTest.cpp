/*
 * Plays two small clips on a three-bone skeleton and checks the bones, slots and skins that come
 * out, first directly and then through components driven by the engine's frames. An AnimationState
 * advances its tracks in Update, but the pose is worked out when the skeleton is next read, so one
 * test changes the tracks and the flip between the two to pin down which moment counts. Expected
 * numbers come from linear keys: half way through the one-second wave, the arm has turned 45 of
 * its 90 degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.05f;

// root -> arm (at x = 1) -> hand (at x = 1 along the arm); two skins; a wave and a blink.
std::shared_ptr<const SkeletonData> Arm() {
    auto d = std::make_shared<SkeletonData>();
    d->name = "arm";
    // The number after the name is the parent's index, -1 for the root. Slots and timelines refer
    // to bones by their place in this list, so reordering it means renumbering them too.
    d->bones = {{"root", -1, 0, 0, 0, 1, 1, 0}, {"arm", 0, 1, 0, 0, 1, 1, 1}, {"hand", 1, 1, 0, 0, 1, 1, 0}};
    d->slots = {{"hand", 2, "glove", Color::White()}, {"eye", 0, "open", Color::White()}};
    for (const char* name : {"red", "blue"}) {
        SkeletonSkin s;
        s.name = name;
        Attachment glove;
        glove.name = "glove";
        glove.color = std::string(name) == "red" ? Color(1, 0, 0) : Color(0, 0, 1);
        // Slot 0 is the hand. Only the two coloured skins fill it and only the default skin fills
        // slot 1, so the skin test can see both a missing attachment and a fallback.
        s.attachments.push_back({0, glove});
        d->skins.push_back(s);
    }
    SkeletonSkin def;
    def.name = "default";
    Attachment open, closed;
    open.name = "open";
    closed.name = "closed";
    def.attachments = {{1, open}, {1, closed}};
    d->skins.push_back(def);

    SkeletonAnimationClip wave;
    wave.name = "wave";
    wave.duration = 1;
    // A bone index, then keys of time and values: at 0.5 the arm has turned 45 degrees, the root
    // has risen 1 and the hand's x scale is 2.
    wave.bones.push_back({1, BoneTimelineType::Rotate, {{0, 0, 0}, {1, 90, 0}}});
    wave.bones.push_back({0, BoneTimelineType::Translate, {{0, 0, 0}, {1, 0, 2}}});
    wave.bones.push_back({2, BoneTimelineType::Scale, {{0, 1, 1}, {1, 3, 1}}});
    d->animations.push_back(wave);
    SkeletonAnimationClip blink;
    blink.name = "blink";
    blink.duration = 0.2f;
    blink.attachments.push_back({1, {{0, "closed"}, {0.1f, "open"}}});
    // The alpha fades while the eye swaps: at 0.05 it is closed with alpha 0.75, at 0.15 it is
    // open.
    blink.colors.push_back({1, {{0, Color(1, 1, 1, 1)}, {0.2f, Color(1, 1, 1, 0)}}});
    d->animations.push_back(blink);
    return d;
}

}  // namespace

TEST(Skeleton, AnimationPosesBonesThroughTheHierarchy) {
    Skeleton sk(Arm());
    AnimationState state(sk);
    TrackEntry* e = state.SetAnimation(0, "wave", false);
    ASSERT_NE(e, nullptr);
    state.Update(0.5f);
    // Arm turned 45 degrees and root lifted by 1: the hand sits 1 along the turned arm.
    const Bone& hand = sk.bones()[2];
    EXPECT_NEAR(sk.bones()[1].rotation, 45, 1e-4f);
    EXPECT_NEAR(hand.worldX, 1 + std::cos(math::PI / 4), 1e-4f);
    EXPECT_NEAR(hand.worldY, 1 + std::sin(math::PI / 4), 1e-4f);
    EXPECT_NEAR(hand.scaleX, 2, 1e-4f);
    EXPECT_NEAR(hand.worldRotation(), 45, 1e-3f);
    EXPECT_FALSE(e->isComplete());
    // 0.5 + 0.75 = 1.25 passes the clip's length of 1, so the pose is taken at 1.
    state.Update(0.75f);
    EXPECT_TRUE(e->isComplete());
    EXPECT_NEAR(sk.bones()[1].rotation, 90, 1e-4f) << "a one-shot holds its last pose";

    // Looping wraps around.
    e = state.SetAnimation(0, "wave", true);
    // The new entry starts from 0, and 1.25 wraps to 0.25: a quarter of 90 degrees.
    state.Update(1.25f);
    EXPECT_NEAR(sk.bones()[1].rotation, 22.5f, 1e-3f);
    EXPECT_TRUE(e->isComplete()) << "a loop counts as complete once a cycle has played";
}

// Posing waits for the first read; what is read must still be the pose of the
// last update, whatever changed on the tracks or the flip since.
TEST(Skeleton, PoseReadLaterIsTheLastUpdatesPose) {
    Skeleton sk(Arm());
    {
        AnimationState state(sk);
        TrackEntry* e = state.SetAnimation(0, "wave", false);
        state.Update(0.5f);
        e->trackTime = 1;  // moved after the update: shows at the next one
        sk.flipX = true;   // likewise for the world pose
        state.SetAnimation(1, "blink", false);
        // This first read settles the pose of Update(0.5f), without the three changes made above.
        EXPECT_NEAR(sk.bones()[1].rotation, 45, 1e-4f);
        EXPECT_NEAR(sk.bones()[2].worldX, 1 + std::cos(math::PI / 4), 1e-4f) << "posed unflipped";
        EXPECT_EQ(sk.slots()[1].attachmentName, "open") << "the blink was set after the update";

        // A bone kept from earlier: current once the world transform is asked for.
        const Bone* hand = sk.FindBone("hand");
        // Even a step of zero makes a new pose due, which picks up the moved track time, the flip
        // and the blink's first key.
        state.Update(0);
        sk.UpdateWorldTransform();
        // One-shot at its end: root lifted 2, arm straight up and mirrored to x = -1.
        EXPECT_NEAR(hand->worldX, -1, 1e-4f);
        EXPECT_NEAR(hand->worldY, 2 + 1, 1e-4f);

        // Setting the setup pose after an update that nobody read.
        state.Update(0.05f);
        // The unread pose has to be settled before the bones are reset, or a later read would put
        // the wave's 90 degrees back.
        sk.SetBonesToSetupPose();
        EXPECT_NEAR(sk.bones()[1].rotation, 0, 1e-6f);
        EXPECT_EQ(sk.slots()[1].attachmentName, "closed") << "the slots keep the update's pose";
        // Nobody reads this pose while the state lives, so it must be settled before the tracks go
        // away. The blink stands at 0.1 of 0.2, hence the alpha of 0.5 below.
        state.Update(0.05f);
    }
    // The state is gone; the skeleton keeps the pose of its last update.
    EXPECT_NEAR(sk.bones()[1].rotation, 90, 1e-4f);
    EXPECT_NEAR(sk.slots()[1].color.a, 0.5f, 1e-4f);
}

TEST(AnimationState, TracksReplaceAndReportCompletion) {
    Skeleton sk(Arm());
    AnimationState state(sk);
    int completes = 0;
    TrackEntry* blink = state.SetAnimation(1, "blink", false);
    blink->complete = [&](TrackEntry&) { ++completes; };
    state.Update(0.05f);
    EXPECT_EQ(sk.slots()[1].attachmentName, "closed");
    EXPECT_NEAR(sk.slots()[1].color.a, 0.75f, 1e-4f);
    state.Update(0.1f);
    EXPECT_EQ(sk.slots()[1].attachmentName, "open");
    // Time goes from 0.15 to 0.25, past the blink's 0.2, which fires the callback; the next update
    // must not fire it again.
    state.Update(0.1f);
    state.Update(0.1f);
    EXPECT_EQ(completes, 1) << "once for a one-shot";
    // A finished one-shot stays on its track until something replaces it.
    EXPECT_EQ(state.GetCurrent(1), blink);
    EXPECT_EQ(state.GetCurrent(0), nullptr);

    TrackEntry* wave = state.SetAnimation(1, "wave", true);
    EXPECT_EQ(state.GetCurrent(1), wave);
    EXPECT_EQ(wave->animationName, "wave");
    EXPECT_EQ(wave->trackTime, 0);
    state.Update(0.1f);
    EXPECT_EQ(sk.slots()[1].attachmentName, "open") << "the blink no longer plays";

    LogCapture log;
    EXPECT_EQ(state.SetAnimation(1, "dance", true), nullptr);
    EXPECT_TRUE(log.contains("dance"));
    EXPECT_EQ(state.GetCurrent(1), wave) << "an unknown name leaves the track as it was";
    EXPECT_EQ(state.GetCurrent(-1), nullptr);
}

TEST(Skeleton, SkinsChooseTheAttachments) {
    Skeleton sk(Arm());
    EXPECT_EQ(sk.skinName(), "default");
    EXPECT_EQ(sk.GetAttachment(0), nullptr) << "the default skin has no glove";
    EXPECT_EQ(sk.GetAttachment(1)->name, "open");
    ASSERT_TRUE(sk.SetSkin("blue"));
    EXPECT_EQ(sk.GetAttachment(0)->color, Color(0, 0, 1));
    EXPECT_EQ(sk.GetAttachment(1)->name, "open") << "missing in the skin: taken from the default skin";
    LogCapture log;
    EXPECT_FALSE(sk.SetSkin("green"));
    EXPECT_EQ(sk.skinName(), "blue");
    EXPECT_TRUE(log.contains("green"));
}

TEST(SkeletonAnimation, InitializeRebuildsWithTheSkinAndAdvancesEachFrame) {
    Engine eng;
    auto* go = GameObject::Create("character");
    auto* sa = go->AddComponent<SkeletonAnimation>();
    EXPECT_EQ(sa->state(), nullptr) << "no data yet";
    sa->skeletonDataAsset = Arm();
    sa->initialSkinName = "red";
    // Reading the state builds it on demand, so the data and the skin name have to be set before
    // this.
    ASSERT_NE(sa->state(), nullptr);
    EXPECT_EQ(sa->skeleton()->skinName(), "red");
    sa->state()->SetAnimation(0, "wave", true);
    eng.Run(10, kFrame);
    EXPECT_NEAR(sa->skeleton()->bones()[1].rotation, 45, 1e-3f);

    AnimationState* before = sa->state();
    sa->Initialize(false);
    EXPECT_EQ(sa->state(), before) << "built already: kept";
    sa->initialSkinName = "blue";
    // Passing true rebuilds even when built, which is how the changed skin name takes effect.
    sa->Initialize(true);
    EXPECT_EQ(sa->skeleton()->skinName(), "blue");
    EXPECT_EQ(sa->state()->GetCurrent(0), nullptr) << "the old tracks do not carry over";
    EXPECT_NEAR(sa->skeleton()->bones()[1].rotation, 0, 1e-6f);

    auto* ui = GameObject::Create("preview")->AddComponent<SkeletonGraphic>();
    ui->skeletonDataAsset = Arm();
    ui->initialSkinName = "red";
    ui->startingAnimation = "wave";
    ui->Initialize(true);
    // Five frames make 0.25 s, so the starting animation, which needed no SetAnimation call here,
    // has turned the arm 22.5 degrees.
    eng.Run(5, kFrame);
    EXPECT_EQ(ui->skeleton()->skinName(), "red");
    EXPECT_EQ(ui->state()->GetCurrent(0)->animationName, "wave");
    EXPECT_NEAR(ui->skeleton()->bones()[1].rotation, 22.5f, 1e-3f);
}
