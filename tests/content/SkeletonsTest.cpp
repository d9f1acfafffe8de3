/*
 * Checks that the character and virus skeletons hold the animations, skins and bones looked up by
 * name here, and that an animation state driving a skeleton changes its slots and bones as
 * expected.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Skeletons.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"

using namespace engine;

TEST(Skeletons, CharacterHasItsAnimationsAndTenSkins) {
    auto d = Quellora::content::CharacterSkeleton();
    for (const char* name : {"idle", "blink", "hit", "run"}) {
        const auto* a = d->FindAnimation(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_GT(a->duration, 0) << name;
    }
    for (int i = 1; i <= 10; ++i) EXPECT_NE(d->FindSkin(std::to_string(i)), nullptr) << i;
    for (const char* bone : {"torso", "head", "arm_left", "arm_right", "leg_left", "leg_right"})
        EXPECT_GE(d->FindBone(bone), 0) << bone;

    // Every slot shows something in every skin, and the blink closes the eyes.
    Skeleton sk(d);
    // One skeleton goes through the skins in turn and keeps the last, so the blink below is
    // checked in skin 10.
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(sk.SetSkin(std::to_string(i)));
        for (size_t s = 0; s < sk.slots().size(); ++s) EXPECT_NE(sk.GetAttachment(static_cast<int>(s)), nullptr);
    }
    AnimationState state(sk);
    state.SetAnimation(0, "blink", false);
    state.Update(0.05f);
    EXPECT_EQ(sk.FindSlot("eyes")->attachmentName, "eyes_closed");
    // The animation sets only the attachment's name; the current skin must also have something
    // under it, or the eyes would vanish during a blink.
    EXPECT_NE(sk.GetAttachment(sk.data().FindSlot("eyes")), nullptr);
}

TEST(Skeletons, VirusDies) {
    auto d = Quellora::content::VirusSkeleton();
    ASSERT_NE(d->FindAnimation("die"), nullptr);
    Skeleton sk(d);
    AnimationState state(sk);
    TrackEntry* e = state.SetAnimation(0, "die", false);
    // Update both advances the time and poses the skeleton. One second must cover the whole
    // animation, or the entry would not be complete.
    state.Update(1);
    EXPECT_TRUE(e->isComplete());
    EXPECT_NEAR(sk.FindSlot("body")->color.a, 0, 1e-6f) << "faded out at the end";
    EXPECT_LT(sk.FindBone("body")->scaleX, 1);
}
