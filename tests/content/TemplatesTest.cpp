/*
 * Spawns copies of the content templates and checks that they carry the components, sprites and
 * child objects expected of them, then checks that the virus and stage tables agree with those
 * templates. Every test opens a GameplayWorld first, because the spawning calls and the table
 * helpers run inside it. Component pointers that later lines dereference are checked with ASSERT,
 * which ends the test at once, while independent properties use EXPECT so that one run can report
 * several failures.
 */
#include "content/Templates.h"

#include <gtest/gtest.h>

#include "common/GameplayWorld.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ClipAnimation.h"
#include "engine/render/Renderers.h"
#include "gameplay/Virus.h"
#include "gameplay/VirusSkeletonAnimController.h"
#include "gameplay/effects/BlockerBubblePop.h"
#include "gameplay/effects/BloodBubble.h"
#include "gameplay/effects/Echo.h"

using namespace Quellora;
using testing_support::GameplayWorld;

TEST(Templates, EveryVirusKindIsACompleteVirus) {
    GameplayWorld w;
    for (int kind = content::kFirstVirusKind; kind <= content::kLastVirusKind; ++kind) {
        // The trace adds the kind number to any failure message in this pass; without it a failure
        // would not tell which template is at fault.
        SCOPED_TRACE("kind " + std::to_string(kind));
        engine::GameObject* go = engine::Instantiate(content::VirusTemplate(kind));
        EXPECT_EQ(go->tag(), "Virus");
        auto* body = go->GetComponent<engine::Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Dynamic);
        auto* circle = go->GetComponent<engine::CircleCollider2D>();
        ASSERT_NE(circle, nullptr);
        EXPECT_FALSE(circle->isTrigger());
        EXPECT_NE(go->GetComponent<engine::MeshRenderer>(), nullptr);
        auto* skel = go->GetComponent<engine::SkeletonAnimation>();
        ASSERT_NE(skel, nullptr);
        auto* anim = go->GetComponent<VirusSkeletonAnimController>();
        ASSERT_NE(anim, nullptr);
        ASSERT_TRUE(skel->skeletonDataAsset);
        // The name comes from the animation controller and the clip from the skeleton asset, so
        // renaming the animation on one side alone fails here.
        EXPECT_NE(skel->skeletonDataAsset->FindAnimation(anim->dieAnimationName), nullptr);

        auto* virus = go->GetComponent<Virus>();
        ASSERT_NE(virus, nullptr);
        EXPECT_TRUE(virus->bloodTemplate);
        EXPECT_TRUE(virus->bloodBubblesTemplate);
        EXPECT_TRUE(virus->virusNameSprite);
        ASSERT_GE(virus->listVirusPart.size(), 2u);
        ASSERT_LE(virus->listVirusPart.size(), 3u);
        for (auto& part : virus->listVirusPart) {
            ASSERT_TRUE(part);
            EXPECT_FALSE(part->activeSelf()) << "pieces stay hidden until the cut";
            // Compared with this copy's own transform, so a piece that still hangs under the
            // template or under another virus fails.
            EXPECT_TRUE(part->transform().IsChildOf(&go->transform()));
            EXPECT_NE(part->GetComponent<engine::SpriteRenderer>(), nullptr);
            EXPECT_NE(part->GetComponent<engine::Rigidbody2D>(), nullptr);
            auto* poly = part->GetComponent<engine::PolygonCollider2D>();
            ASSERT_NE(poly, nullptr);
            // Three points are the fewest that can enclose an area.
            EXPECT_GE(poly->points().size(), 3u);
        }

        const bool shielded = kind == content::kShieldedVirusKind;
        // The equality works both ways: the shielded kind must have a blocker object, and every
        // other kind must have none.
        EXPECT_EQ(static_cast<bool>(virus->blockerObject), shielded);
        if (shielded) {
            auto* pop = virus->blockerObject->GetComponent<BlockerBubblePop>();
            ASSERT_NE(pop, nullptr);
            EXPECT_TRUE(pop->isBlockerActive);
            auto* shieldCircle = virus->blockerObject->GetComponent<engine::CircleCollider2D>();
            ASSERT_NE(shieldCircle, nullptr);
            // The shield has to reach past the body. The radii are compared as stored, without
            // regard to any scale on the two transforms.
            EXPECT_GT(shieldCircle->radius(), circle->radius());
            auto* popAnim = virus->blockerObject->GetComponent<engine::ClipAnimation>();
            ASSERT_NE(popAnim, nullptr);
            EXPECT_FALSE(popAnim->playAutomatically) << "the pop waits for the first cut";
        }
        // One world serves the whole loop, so each copy is given up before the next kind is
        // spawned.
        engine::Destroy(go);
    }
}

// Every kind the tables name must spawn from its own template, with a name picture.
TEST(Templates, TablesAndMappingsAgree) {
    GameplayWorld w;
    auto* viruses = VirusDataHelper::Instance();
    // The row count is compared with the last kind number, so adding a kind to the table or to the
    // templates alone fails here.
    ASSERT_EQ(viruses->listVirusData.size(), static_cast<size_t>(content::kLastVirusKind));
    for (auto& row : viruses->listVirusData) {
        SCOPED_TRACE("virus " + std::to_string(row->id));
        EXPECT_EQ(viruses->getVirusTemplate(row->id), content::VirusTemplate(row->id));
        EXPECT_TRUE(viruses->GetVirusNameSprite(row->id));
    }
    // The bag repeats an id once per virus to spawn, so an unknown id with a count of zero would
    // not be noticed by this loop.
    for (auto& stage : StageDataHelper::Instance()->listData)
        for (int id : stage->ListSpawnVirusId())
            EXPECT_TRUE(viruses->GetVirus(id)) << "stage " << stage->stage_id << " id " << id;
    // The shielded kind is the one the table calls the coated one; the game-over kind is unshielded.
    EXPECT_EQ(viruses->GetVirus(content::kShieldedVirusKind)->killEffect, KilledEffect::None);
}

TEST(Templates, EffectsCarryWhatTheirComponentsUse) {
    GameplayWorld w;
    engine::GameObject* bubble = engine::Instantiate(content::BloodBubbleTemplate());
    auto* bb = bubble->GetComponent<BloodBubble>();
    ASSERT_NE(bb, nullptr);
    EXPECT_NE(bubble->GetComponent<engine::Rigidbody2D>(), nullptr);
    EXPECT_NE(bubble->GetComponent<engine::SpriteRenderer>(), nullptr);
    // One picture per virus id, index = id.
    EXPECT_EQ(bb->listBubbleSprite.size(), static_cast<size_t>(content::kLastVirusKind + 1));

    engine::GameObject* blood = engine::Instantiate(content::BloodTemplate());
    EXPECT_GE(blood->GetComponentsInChildren<engine::SpriteRenderer>().size(), 1u);
    // Looks at the root object alone, whereas the sprite check above also accepts a renderer found
    // further down.
    EXPECT_EQ(blood->GetComponent<engine::Rigidbody2D>(), nullptr);

    engine::GameObject* trail = engine::Instantiate(content::BladeTrailTemplate());
    auto* tr = trail->GetComponent<engine::TrailRenderer>();
    ASSERT_NE(tr, nullptr);
    EXPECT_TRUE(tr->material);

    engine::GameObject* echo = engine::Instantiate(content::EchoTemplate());
    EXPECT_NE(echo->GetComponent<Echo>(), nullptr);
    EXPECT_NE(echo->GetComponent<engine::SpriteRenderer>(), nullptr);
}
