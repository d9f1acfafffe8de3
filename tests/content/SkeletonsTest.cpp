#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/GameplayWorld.h"
#include "content/Skeletons.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "gameplay/PlayerObject.h"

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
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(sk.SetSkin(std::to_string(i)));
        for (size_t s = 0; s < sk.slots().size(); ++s) EXPECT_NE(sk.GetAttachment(static_cast<int>(s)), nullptr);
    }
    AnimationState state(sk);
    state.SetAnimation(0, "blink", false);
    state.Update(0.05f);
    EXPECT_EQ(sk.FindSlot("eyes")->attachmentName, "eyes_closed");
    EXPECT_NE(sk.GetAttachment(sk.data().FindSlot("eyes")), nullptr);
}

TEST(Skeletons, VirusDies) {
    auto d = Quellora::content::VirusSkeleton();
    ASSERT_NE(d->FindAnimation("die"), nullptr);
    Skeleton sk(d);
    AnimationState state(sk);
    TrackEntry* e = state.SetAnimation(0, "die", false);
    state.Update(1);
    EXPECT_TRUE(e->isComplete());
    EXPECT_NEAR(sk.FindSlot("body")->color.a, 0, 1e-6f) << "faded out at the end";
    EXPECT_LT(sk.FindBone("body")->scaleX, 1);
}

// The character's face in the scene follows the fever, and every face is one of the art's pictures.
TEST(Skeletons, CharactersFaceFollowsTheFever) {
    testing_support::GameplayWorld w;
    auto* anim = w.gm().playerObject->GetComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(anim && anim->skeleton());
    auto shown = [&](const char* slot) -> std::string {
        engine::Skeleton& sk = *anim->skeleton();
        const engine::Attachment* a = sk.GetAttachment(sk.data().FindSlot(slot));
        return a && a->sprite ? a->sprite->name : "";
    };
    struct Case {
        float temp;
        const char *head, *mouth;
    };
    for (const Case c : {Case{37.0f, "char_head", "char_mouth"}, Case{37.6f, "char_head_warm", "char_mouth_sick"},
                         Case{38.7f, "char_head_hot", "char_mouth_sick"}, Case{37.2f, "char_head", "char_mouth"}}) {
        SCOPED_TRACE(c.temp);
        w.profile().CurrentStagePlayerTemp = c.temp;
        w.Step();
        EXPECT_EQ(shown("head"), c.head);
        EXPECT_EQ(shown("mouth"), c.mouth);
    }
}
