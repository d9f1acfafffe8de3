// The real gameplay scene: the fever, the hits and the shield bubble, played headless.
#include "content/GameplayScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <variant>

#include "audio/AudioHandler.h"
#include "autoplay/Autoplay.h"
#include "common/GameplayWorld.h"
#include "common/ScenePlay.h"
#include "common/ScriptedTouch.h"
#include "common/StageRows.h"
#include "content/Layers.h"
#include "content/Templates.h"
#include "data/BackgroundSpriteHelper.h"
#include "data/GlobalGameplayConfig.h"
#include "data/SkinDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "frame/AnimationHelper.h"
#include "gameplay/Background.h"
#include "gameplay/Blade.h"
#include "gameplay/PlayerObject.h"
#include "gameplay/Virus.h"
#include "gameplay/effects/BlockerBubblePop.h"
#include "gameplay/effects/EchoEffect.h"
#include "screens/GamePlayView.h"
#include "screens/TutorialComponent.h"
#include "screens/UIManager.h"
#include "screens/ViewBase.h"
#include "services/AnalyticManager.h"
#include "services/NewAdsManager.h"

using namespace Quellora;
using engine::Vector2;
using testing_support::GameplayWorld;
using testing_support::InsertStageRow;
using testing_support::kFrame;
using namespace testing_support;

// The temperature is written straight into the profile, so no virus has to hit the character to
// reach the threshold. The row's 40 viruses of kind 1 keep the stage from running out in the few
// frames played here.
TEST(GameplayScene, TemperatureOf39LosesAnd389DoesNot) {
    GameplayWorld w;
    InsertStageRow(2, {{1, 40}}, {});
    w.StartStage(2);
    w.Step(10);
    // Thirty frames at 38.9 must change nothing, while a single frame at 39.0 decides the stage.
    // The threshold is therefore inclusive and acted on within one frame.
    w.profile().CurrentStagePlayerTemp = 38.9f;
    w.Step(30);
    EXPECT_EQ(w.stage().state, StageStatus::Playing);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Playing);
    w.profile().CurrentStagePlayerTemp = 39.0f;
    w.Step();
    EXPECT_EQ(w.stage().state, StageStatus::Lose);
    EXPECT_EQ(w.gm().GameManagerState, GameState::CompleteStage);
    EXPECT_EQ(UIManager::Instance()->curShowView, ViewType::LOSE_POPUP);
    // A loss leaves the player on the same stage: the id stays 2 where a win would make it 3.
    EXPECT_EQ(w.profile().playerData->stage_id, 2);
}

TEST(GameplayScene, VirusReachingTheCharacterAddsItsDamageUnscored) {
    GameplayWorld w;
    // All four marks are 1, so a stage whose one virus goes uncut ends with 0 points, below the
    // pass mark, and has to be a loss although the temperature is far from 39.
    InsertStageRow(2, {{5, 1}}, {1, 1, 1, 1});
    w.StartStage(2);
    PlayerObject& player = *w.gm().playerObject;
    ASSERT_TRUE(testing_support::RunUntil(
        w.eng(), [&] { return player.IsAllowToMove(); }, 200));
    // Stop the patrol and drop the virus straight onto the character.
    player.CompleteStage();
    ASSERT_TRUE(testing_support::RunUntil(
        w.eng(), [&] { return w.stage().numberSpawn == 1; }, 200));
    w.Step();  // its body is taken before its first frame
    Virus* v = VirusAt(w.stage(), 0);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->rb);
    // The name is copied now because the virus no longer exists when it is compared with the
    // killed list.
    const std::string name = v->gameObject().name();
    // Taking the character's x works because the patrol has been stopped; a character still
    // walking could be gone from under the virus by the time it has fallen from y 3.
    v->rb->setPosition({player.transform().position().x, 3});
    ASSERT_TRUE(PlayToEnd(w, 30));
    EXPECT_FLOAT_EQ(w.profile().CurrentStagePlayerTemp, 37.0f + 0.4f);
    EXPECT_FLOAT_EQ(w.stage().score, 0);
    EXPECT_EQ(w.stage().numberCut, 0);
    EXPECT_EQ(w.stage().listKilledVirusName, std::vector<std::string>{name});
    // The list keeps its entry after the virus is destroyed, and the handle in it then tests
    // false. Index 0 therefore stays valid here.
    EXPECT_FALSE(w.stage().listVirusObjects[0]) << "the character destroys it";
    EXPECT_EQ(w.stage().state, StageStatus::Lose) << "its leaving decided the stage: 0 points, below the pass mark";
}

// Three strokes go through the centre: the first takes the bubble and scores nothing, the second
// comes at once and is ignored, the third comes 0.25 s later, past the 0.2 s of protection, and
// cuts. The virus is not frozen, so its position is read anew for each stroke.
TEST(GameplayScene, ShieldedVirusNeedsTwoCutsAtLeastAFifthOfASecondApart) {
    GameplayWorld w;
    Virus* v = StartOneVirusStage(w, content::kShieldedVirusKind);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(FallTo(w, v, 2.5f));
    SwipeThrough(w, PosOf(*v));
    auto* pop = v->blockerObject->GetComponent<BlockerBubblePop>();
    EXPECT_FALSE(pop->isBlockerActive);
    EXPECT_TRUE(v->IsActive);
    EXPECT_FLOAT_EQ(w.stage().score, 0);
    // At once again: still protected.
    SwipeThrough(w, PosOf(*v));
    EXPECT_TRUE(v->IsActive);
    EXPECT_EQ(w.stage().numberCut, 0);
    w.RunSeconds(0.25f);
    SwipeThrough(w, PosOf(*v));
    EXPECT_FALSE(v->IsActive);
    EXPECT_EQ(w.stage().numberCut, 1);
    EXPECT_FLOAT_EQ(w.stage().score, VirusDataHelper::Instance()->GetVirus(content::kShieldedVirusKind)->score);
}

// One virus at a time, pinned where the blade can reach it under any limit, cut by a swipe.
// The built-in kinds by damage: 9 and 10 do 0.5, 4 and 6 do 0.35, 2 does 0.3.
// Five hits that add to 2.00 degrees bring the character to 39 in any order.
TEST(GameplayScene, HitsAddingToTwoDegreesLoseThePlayInAnyOrder) {
    // The first order climbs 37.5, 38.0, 38.35, 38.7, 39.0 and the second 37.3, 37.65, 38.0, 38.5,
    // 39.0. The third mixes large and small hits, so the sums pass through different floats on the
    // way to the same total.
    const std::vector<std::vector<int>> orders = {{9, 10, 4, 6, 2}, {2, 6, 4, 10, 9}, {4, 9, 2, 10, 6}};
    for (const auto& order : orders) {
        GameplayWorld w;
        // One virus more than the hits, so only the fever can end the stage.
        InsertStageRow(2, {{1, static_cast<int>(order.size()) + 1}}, {});
        w.StartStage(2);
        Stage& stage = w.stage();
        stage.listVirusId.clear();  // the test releases the kinds itself
        PlayerObject& player = *w.gm().playerObject;
        ASSERT_TRUE(testing_support::RunUntil(
            w.eng(), [&] { return player.IsAllowToMove(); }, 200));
        player.CompleteStage();
        for (size_t i = 0; i < order.size(); ++i) {
            // Checked before each release, this shows that none of the first four hits ends the
            // play early.
            ASSERT_EQ(stage.state, StageStatus::Playing) << "after " << i << " hits";
            // With a single id in the list the next release has to be the wanted kind, and the new
            // virus is then the last entry of listVirusObjects.
            stage.listVirusId = {order[i]};
            stage.Spawn(0);
            w.Step();  // its body is taken before its first frame
            Virus* v = VirusAt(stage, stage.listVirusObjects.size() - 1);
            ASSERT_TRUE(v && v->rb);
            const Vector2 at = player.transform().position().xy();
            v->rb->setPosition({at.x, at.y + 1.5f});
            // The handle turns false once the virus is destroyed. The raw pointer must not be used
            // after that, which is why the wait tests the handle.
            engine::Ref<Virus> ref(v);
            ASSERT_TRUE(testing_support::RunUntil(
                w.eng(), [&] { return !ref; }, 300))
                << "kind " << order[i] << " reaches the character";
        }
        w.Step();
        // Compared without a tolerance on purpose: float sums depend on the order of adding, and a
        // total a hair under 39 would miss the threshold and leave the play open.
        EXPECT_EQ(w.profile().CurrentStagePlayerTemp, 39.0f);
        EXPECT_EQ(stage.state, StageStatus::Lose) << order[0] << " first";
        EXPECT_EQ(w.gm().GameManagerState, GameState::CompleteStage);
        EXPECT_EQ(UIManager::Instance()->curShowView, ViewType::LOSE_POPUP);
    }
}

TEST(GameplayScene, AStrokeThroughTheBubbleAloneStillPopsIt) {
    GameplayWorld w;
    Virus* v = StartOneVirusStage(w, content::kShieldedVirusKind);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(FallTo(w, v, 2.5f));
    // Freezing keeps the virus in place over several strokes and the wait between them, so the
    // path worked out once below stays right.
    v->FreezeVirus(true);
    const float body = v->GetComponent<engine::CircleCollider2D>()->radius();
    const float bubble = v->blockerObject->GetComponent<engine::CircleCollider2D>()->radius();
    const float blade = w.gm().playerObject->blade->circleCollider->radius();
    // The stroke needs a ring between the two edges; with equal radii there would be no path that
    // touches the bubble and misses the body.
    ASSERT_GT(bubble, body);
    // The blade's edge passes through the drawn ring, clear of the body.
    const Vector2 through = PosOf(*v) - Vector2(0, blade + (body + bubble) / 2);
    SwipeThrough(w, through);
    EXPECT_FALSE(v->blockerObject->GetComponent<BlockerBubblePop>()->isBlockerActive);
    EXPECT_TRUE(v->IsActive);
    EXPECT_FLOAT_EQ(w.stage().score, 0);
    // The wait outlasts the protection after the pop, so the next stroke fails because it misses
    // the body and not because it comes too soon.
    w.RunSeconds(0.25f);
    SwipeThrough(w, through);
    EXPECT_TRUE(v->IsActive) << "a popped bubble takes no more strokes, and this one misses the body";
    SwipeThrough(w, PosOf(*v));
    EXPECT_FALSE(v->IsActive);
    EXPECT_EQ(w.stage().numberCut, 1);
}

TEST(GameplayScene, ATapOnAShieldedVirusBurstsBubbles) {
    GameplayWorld w;
    Virus* v = StartOneVirusStage(w, content::kShieldedVirusKind);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(FallTo(w, v, 2.5f));
    v->FreezeVirus(true);
    const float body = v->GetComponent<engine::CircleCollider2D>()->radius();
    const float bubble = v->blockerObject->GetComponent<engine::CircleCollider2D>()->radius();
    // One tap lands on the centre and one halfway between the body's edge and the bubble's, where
    // the bubble alone is under the finger. Both must add ten objects without harming the virus.
    for (const Vector2 offset : {Vector2(0, 0), Vector2((body + bubble) / 2, 0)}) {
        // Counted anew for each tap, since the bubbles of the first may still be in the list at
        // the second.
        const size_t before = w.stage().listBloodObjects.size();
        testing_support::Press(w.eng(), PosOf(*v) + offset);
        testing_support::Release(w.eng());
        EXPECT_EQ(w.stage().listBloodObjects.size(), before + 10) << "tap at " << offset.x;
        EXPECT_TRUE(v->IsActive);
    }
}

// Floor, wall and character meet the virus's body, not its bubble: a bubble
// that overlaps them changes nothing until the body itself gets there.
TEST(GameplayScene, TheBubbleMeetsNeitherFloorNorWallsNorTheCharacter) {
    enum class Against { Floor, Wall, Character };
    for (const Against against : {Against::Floor, Against::Wall, Against::Character}) {
        GameplayWorld w;
        Virus* v = StartOneVirusStage(w, content::kShieldedVirusKind);
        ASSERT_NE(v, nullptr);
        PlayerObject& player = *w.gm().playerObject;
        ASSERT_TRUE(testing_support::RunUntil(
            w.eng(), [&] { return player.IsAllowToMove(); }, 200));
        player.CompleteStage();
        // Without gravity the virus stays where it is put, so any movement or loss in the next
        // frames comes from a contact.
        v->UpdateFallingGravityScale(0);
        const float body = v->GetComponent<engine::CircleCollider2D>()->radius();
        const float bubble = v->blockerObject->GetComponent<engine::CircleCollider2D>()->radius();
        const Vector2 p = player.transform().position().xy();
        const auto* box = player.GetComponent<engine::BoxCollider2D>();
        const float playerTop = p.y + box->offset().y + box->size().y / 2;
        // The centre that puts the body's edge `gap` away from what it meets.
        auto place = [&](float gap) {
            Vector2 at;
            switch (against) {
                case Against::Floor:
                    at = {0, content::kFloorTopY + body + gap};
                    break;
                case Against::Wall:
                    at = {content::kWallInnerX - body - gap, 0};
                    break;
                case Against::Character:
                    at = {p.x, playerTop + body + gap};
                    break;
            }
            v->rb->setPosition(at);
            v->rb->setVelocity({0, 0});
            return at;
        };
        engine::Ref<Virus> ref(v);
        // Half the ring's width keeps the body clear while the bubble overlaps by the other half.
        // With a body of 0.4 and a bubble of 0.6 the gap is 0.1, so the bubble reaches 0.1 past
        // the surface.
        const Vector2 at = place((bubble - body) / 2);
        w.Step(10);
        const int name = static_cast<int>(against);
        // A destroyed virus is reported and its case left at once, because the checks below go
        // through the handle.
        if (!ref) {
            ADD_FAILURE() << name << ": the bubble ended the virus";
            continue;
        }
        EXPECT_TRUE(ref->IsActive) << name;
        // The direction is still 1 here; the wall case below expects the body's own contact to
        // turn it to -1.
        EXPECT_EQ(ref->dirFalling, 1) << name;
        EXPECT_EQ(w.profile().CurrentStagePlayerTemp, 37.0f) << name;
        EXPECT_NEAR((PosOf(*ref) - at).magnitude(), 0, 1e-3f) << name << ": nothing pushes the bubble";
        EXPECT_TRUE(w.stage().listKilledVirusName.empty()) << name;

        // A negative gap sinks the body's edge 0.02 into the surface. The floor and the character
        // then end the virus, while the wall keeps it alive and turns it round.
        place(-0.02f);  // now the body itself touches
        w.Step(3);
        switch (against) {
            case Against::Floor:
                EXPECT_FALSE(ref);
                break;
            case Against::Wall:
                EXPECT_EQ(ref->dirFalling, -1);
                break;
            case Against::Character:
                EXPECT_FALSE(ref);
                EXPECT_GT(w.profile().CurrentStagePlayerTemp, 37.0f);
                break;
        }
    }
}
