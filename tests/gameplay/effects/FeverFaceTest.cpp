// The character's face on the real scene follows the fever.
#include "gameplay/effects/FeverFace.h"

#include <gtest/gtest.h>

#include <string>

#include "common/GameplayWorld.h"
#include "engine/anim/SkeletonAnimation.h"
#include "gameplay/PlayerObject.h"

using namespace engine;
using Quellora::FeverFace;

// The character's face in the scene follows the fever, and every face is one of the art's pictures.
TEST(FeverFace, FollowsTheFever) {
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
TEST(FeverFace, DressesThePoseWhenItIsRead) {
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
    for (auto* face : player.GetComponentsInChildren<FeverFace>()) engine::Destroy(face);
    w.Step(2);
    EXPECT_EQ(shown("head"), "head");
    EXPECT_EQ(shown("mouth"), "mouth");
}
