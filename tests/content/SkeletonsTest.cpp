#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/GameplayWorld.h"
#include "content/FeverFace.h"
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

// The face dresses the pose whenever it is made: read only after frames nobody
// looked at, read in the middle of a frame (before the face's turn), or after the
// face is gone, the skeleton shows what a face dressing every frame would leave.
TEST(Skeletons, CharactersFaceDressesThePoseWhenItIsRead) {
    testing_support::GameplayWorld w;
    engine::GameObject& player = w.gm().playerObject->gameObject();
    auto* anim = player.GetComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(anim && anim->skeleton());
    auto shown = [&](const char* slot) -> std::string {
        engine::Skeleton& sk = *anim->skeleton();
        return sk.slots()[static_cast<size_t>(sk.data().FindSlot(slot))].attachmentName;
    };
    w.profile().CurrentStagePlayerTemp = 38.7f;
    w.Step(10);
    EXPECT_EQ(shown("head"), "head_hot");
    EXPECT_EQ(shown("mouth"), "mouth_sick");

    // Read during the frame's updates, after the animation has moved on: the new
    // pose is dressed at once, and cooler by the face's turn it is dressed again.
    struct MidFrameReader : engine::Component {
        engine::SkeletonAnimation* anim = nullptr;
        std::string head;
        void LateUpdate() override {}
        void Update() override {
            engine::Skeleton& sk = *anim->skeleton();
            head = sk.slots()[static_cast<size_t>(sk.data().FindSlot("head"))].attachmentName;
        }
    };
    auto* reader = engine::GameObject::Create("reader")->AddComponent<MidFrameReader>();
    reader->anim = anim;
    w.Step(2);
    EXPECT_EQ(reader->head, "head_hot");
    w.profile().CurrentStagePlayerTemp = 37.6f;
    w.Step();
    EXPECT_EQ(reader->head, "head_hot") << "the face has not had its turn yet";
    EXPECT_EQ(shown("head"), "head_warm");
    engine::Destroy(&reader->gameObject());

    // Without its face the skeleton shows its animations' own faces.
    for (auto* face : player.GetComponentsInChildren<Quellora::content::FeverFace>()) engine::Destroy(face);
    w.Step(2);
    EXPECT_EQ(shown("head"), "head");
    EXPECT_EQ(shown("mouth"), "mouth");
}
