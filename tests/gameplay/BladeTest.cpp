/*
 * Plays scripted touches against a Blade in a small scene and checks where it goes, when its
 * collider is on, which trail it drags and what it cuts. BladeBench builds the scene; the tests
 * press, move and release a finger and mostly read the blade straight afterwards. Two gates decide
 * the outcome: how far the finger moved in the frame, and how high it is against curLimitCutting.
 * Cuts are reached either by calling the trigger handler by hand or by letting physics find the
 * contact. Where a trail should be gone, the tests let a frame pass before they count.
 */
#include "gameplay/Blade.h"

#include <gtest/gtest.h>

#include "audio/AudioHandler.h"
#include "common/PlayFixture.h"
#include "common/ScriptedTouch.h"
#include "engine/input/Input.h"
#include "gameplay/effects/BlockerBubblePop.h"
#include "gameplay/effects/EchoEffect.h"

using namespace Quellora;
using testing_support::MoveTo;
using testing_support::PlayFixture;
using testing_support::Press;
using testing_support::Release;

namespace {

// The fixture comes first, so its world exists before the constructor body creates objects in it.
// The blade and stage pointers own nothing and are good only as long as the bench lives.
struct BladeBench {
    PlayFixture f;
    Blade* blade = nullptr;
    Stage* stage = nullptr;

    BladeBench() {
        auto* camObject = engine::GameObject::Create("Main Camera");
        camObject->setTag("MainCamera");
        camObject->transform().setPosition({0, 0, -10});
        camObject->AddComponent<engine::Camera>();
        auto* go = engine::GameObject::Create("Blade");
        auto* rb = go->AddComponent<engine::Rigidbody2D>();
        rb->setIsKinematic(true);
        auto* circle = go->AddComponent<engine::CircleCollider2D>();
        circle->setRadius(0.2f);
        circle->setIsTrigger(true);
        blade = go->AddComponent<Blade>();
        go->AddComponent<EchoEffect>();
        // The template carries nothing but a TrailRenderer, the component Trails() counts, so the
        // number of renderers in the scene is the number of trails.
        blade->bladeTemplate =
            engine::MakeTemplate("trail", [](engine::GameObject& t) { t.AddComponent<engine::TrailRenderer>(); });
        stage = f.MakeStage();
        // One frame runs before the state and the limit are set, so nothing the objects do in
        // their first frame can overwrite these values. With the limit at 4.9, touches in this
        // file are followed unless a test lowers it.
        f.Step();
        f.gm().GameManagerState = GameState::Playing;
        f.gm().curLimitCutting = 4.9f;
    }
    engine::Vector2 Pos() { return blade->transform().position().xy(); }
    bool ColliderOn() { return blade->circleCollider->enabled(); }
    // Searches the whole scene instead of asking the blade for its current trail, so a trail the
    // blade has lost track of is counted too.
    int Trails() { return static_cast<int>(engine::FindObjectsOfType<engine::TrailRenderer>().size()); }
};

}  // namespace

// The measure is distance times frame time: 0.06 units at 1/60 s gives 0.001. A move of 0.1 gives
// about 0.0017 and turns the collider on, 0.05 gives about 0.0008 and turns it off.
TEST(Blade, ColliderCutsOnlyWhileDistanceTimesFrameTimeExceedsTheThreshold) {
    BladeBench b;
    EXPECT_EQ(b.blade->rb->collisionDetectionMode(), engine::CollisionDetectionMode2D::Continuous);
    Press(*b.f.eng, {0, 0});
    EXPECT_TRUE(b.blade->isCutting);
    EXPECT_FALSE(b.ColliderOn()) << "a new touch starts with the collider off";
    EXPECT_EQ(b.Trails(), 1);
    struct Move {
        float dx;
        bool on;
    };
    float x = 0;
    // At 60 frames a second the finger must move more than 0.06 a frame.
    for (const Move m : {Move{0.1f, true}, Move{0.05f, false}, Move{0.08f, true}, Move{0, false}}) {
        x += m.dx;
        MoveTo(*b.f.eng, {x, 0});
        EXPECT_EQ(b.ColliderOn(), m.on) << "step " << m.dx;
        // The blade follows the finger even on moves too short to cut; the threshold governs the
        // collider alone.
        EXPECT_NEAR(b.Pos().x, x, 1e-3f);
    }
    Release(*b.f.eng);
    EXPECT_FALSE(b.blade->isCutting);
    EXPECT_FALSE(b.ColliderOn());
    b.f.Step();
    EXPECT_EQ(b.Trails(), 0) << "the trail goes with the touch";
}

TEST(Blade, DoesNotFollowTheFingerAtOrAboveTheCuttingLimit) {
    BladeBench b;
    b.f.gm().curLimitCutting = 1;
    Press(*b.f.eng, {0, -1});
    MoveTo(*b.f.eng, {0.5f, -1});
    ASSERT_TRUE(b.ColliderOn());
    MoveTo(*b.f.eng, {1.5f, 1});  // over the line
    EXPECT_NEAR(b.Pos().x, 0.5f, 1e-3f) << "stays at its last place below the limit";
    EXPECT_TRUE(b.ColliderOn()) << "keeps the state of the last accepted update";
    Release(*b.f.eng);

    // A touch that begins above the limit still starts a cut and makes a trail, but the blade
    // stays at x 0.5 and its collider stays off until the finger comes below the line.
    Press(*b.f.eng, {-1, 2});
    EXPECT_TRUE(b.blade->isCutting);
    EXPECT_EQ(b.Trails(), 1);
    MoveTo(*b.f.eng, {-1.5f, 3});
    EXPECT_NEAR(b.Pos().x, 0.5f, 1e-3f);
    EXPECT_FALSE(b.ColliderOn());
    MoveTo(*b.f.eng, {-1, 0});
    EXPECT_NEAR(b.Pos().x, -1, 1e-3f);
    EXPECT_TRUE(b.ColliderOn()) << "measured from where the touch began";
}

TEST(Blade, OnlyTheFirstTouchMovesTheBlade) {
    BladeBench b;
    Press(*b.f.eng, {0, 0}, 0);
    Press(*b.f.eng, {1, -1}, 1);
    // Finger 1 moves about 1.4 units, far more than the threshold, so a blade that listened to it
    // would show both a new place and a live collider.
    MoveTo(*b.f.eng, {2, -2}, 1);
    EXPECT_NEAR(b.Pos().x, 0, 1e-3f);
    EXPECT_NEAR(b.Pos().y, 0, 1e-3f);
    EXPECT_FALSE(b.ColliderOn());
    Release(*b.f.eng, 1);
    EXPECT_TRUE(b.blade->isCutting) << "lifting the second finger does not end the cut";
}

TEST(Blade, CancelledTouchOrALostEndNeverLeavesAnOrphanTrail) {
    BladeBench b;
    Press(*b.f.eng, {0, 0});
    testing_support::Input(*b.f.eng).CancelTouch(0);
    // CancelTouch only feeds the input, so this frame is what lets the blade see it; the frame
    // after it is for the trail to disappear.
    b.f.Step();
    EXPECT_FALSE(b.blade->isCutting) << "a cancelled touch ends the cut";
    b.f.Step();
    EXPECT_EQ(b.Trails(), 0);

    Press(*b.f.eng, {0, 0});
    // The Ref turns false once its object is destroyed, which tells the first trail's end apart
    // from the second trail's presence.
    engine::Ref<engine::GameObject> first = b.blade->currentBladeTrail;
    Press(*b.f.eng, {1, 1});  // touch 0 begins again: its end was lost
    EXPECT_TRUE(b.blade->isCutting);
    b.f.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(b.Trails(), 1);
}

TEST(Blade, LeavingPlayEndsTheCutInTheNextFrame) {
    BladeBench b;
    Press(*b.f.eng, {0, 0});
    MoveTo(*b.f.eng, {0.5f, 0});
    ASSERT_TRUE(b.ColliderOn());
    b.f.gm().PauseGame();
    b.f.Step();
    EXPECT_FALSE(b.blade->isCutting);
    EXPECT_FALSE(b.ColliderOn());
    b.f.Step();
    EXPECT_EQ(b.Trails(), 0);
    b.f.gm().ResumeGame();
    // The finger was never lifted, so no new touch begins after the pause. A cut needs a fresh
    // press, not just movement during play.
    MoveTo(*b.f.eng, {1, 0});
    EXPECT_FALSE(b.blade->isCutting) << "a held finger does not restart the cut";
}

TEST(Blade, TriggerCutsActiveVirusesAndPlaysTheirSound) {
    BladeBench b;
    auto* audio = AudioHandler::Instance();
    audio->audioSettings = std::make_shared<AudioSettings>();
    audio->audioSettings->slice_virus1.clip = std::make_shared<engine::AudioClip>();
    audio->audioSettings->slice_virus1.clip->name = "slice1";
    b.f.AddVirus(1, 10, 0, {.body = true, .pieces = 0, .effects = false});
    // The row holds five viruses and three are released, so the single cut below cannot finish the
    // stage and take it out of play.
    b.stage->StartStage(b.f.AddStage(2, 0, 100, 200, 300, {{1, 5}}), nullptr);
    for (int i = 0; i < 3; ++i) b.stage->Spawn(0);
    auto v = PlayFixture::LiveViruses(*b.stage);
    b.f.Step();
    // Calls the handler directly with the virus's own collider, so the result depends on neither
    // physics steps nor the blade's position. This is why the viruses need a body here.
    auto enter = [&](engine::GameObject& go) { b.blade->OnTriggerEnter2D(*go.GetComponent<engine::Collider2D>()); };
    const size_t sounds = audio->played().size();
    enter(v[0]->gameObject());
    EXPECT_FALSE(v[0]->IsActive);
    EXPECT_EQ(audio->played().size(), sounds + 1);
    enter(v[0]->gameObject());  // already cut
    EXPECT_EQ(audio->played().size(), sounds + 1);
    // The tag decides whether the blade treats a collider as a virus: without it, an active virus
    // survives the touch.
    v[1]->gameObject().setTag("Untagged");
    enter(v[1]->gameObject());
    EXPECT_TRUE(v[1]->IsActive);
    // A shield pop still plays the sound.
    auto* shield = engine::GameObject::Create("blocker", &v[2]->transform());
    v[2]->blockerObject = shield;
    shield->AddComponent<BlockerBubblePop>();
    enter(v[2]->gameObject());
    EXPECT_TRUE(v[2]->IsActive);
    EXPECT_EQ(audio->played().size(), sounds + 2);
    // Just the state field changes, and the contact is still handed over by hand, so the virus
    // cannot have been spared by a missing contact.
    b.f.gm().GameManagerState = GameState::Pause;
    b.f.Step(20);
    enter(v[2]->gameObject());
    EXPECT_TRUE(v[2]->IsActive) << "no cut outside play";
}

TEST(Blade, FastSwipeCutsAVirusItJumpsOverBetweenTwoSteps) {
    BladeBench b;
    b.f.AddVirus(1, 10, 0, {.body = true, .pieces = 0, .effects = false});
    b.stage->StartStage(b.f.AddStage(2, 0, 100, 200, 300, {{1, 5}}), nullptr);
    b.stage->Spawn(0);
    Virus* v = PlayFixture::LiveViruses(*b.stage).back();
    v->transform().setPosition({0, 0, 0});  // right on the resting blade
    b.f.Step();
    // With no gravity and frozen, the virus stays at the origin, and the swipe has a fixed target.
    v->UpdateFallingGravityScale(0);
    v->FreezeVirus(true);
    b.f.Step(5);
    EXPECT_TRUE(v->IsActive) << "a blade at rest cuts nothing";
    Press(*b.f.eng, {-2.5f, 0});
    b.f.Step();
    ASSERT_TRUE(v->IsActive);
    // Both ends of the swipe lie 2.5 units from the virus and the blade's radius is 0.2, so
    // testing the end positions alone would miss it. The contact has to come from the sweep
    // between them.
    MoveTo(*b.f.eng, {2.5f, 0});  // one frame, straight through the virus
    b.f.Step();
    EXPECT_FALSE(v->IsActive);
}

TEST(Blade, NewTrailsWearTheSkinMaterialAndStartAtTheTouch) {
    BladeBench b;
    auto own = std::make_shared<engine::Material>();
    b.blade->bladeTemplate = engine::MakeTemplate(
        "trail", [own](engine::GameObject& t) { t.AddComponent<engine::TrailRenderer>()->material = own; });
    auto skin = std::make_shared<engine::Material>();
    auto echo = std::make_shared<engine::Sprite>();
    b.blade->SetMaterialForBlade(skin, echo);
    EXPECT_EQ(b.blade->echoEffect->echoSprite, echo);
    Press(*b.f.eng, {1, -1});
    auto* trail = b.blade->currentBladeTrail->GetComponent<engine::TrailRenderer>();
    EXPECT_EQ(trail->material, skin);
    // The trail hangs under the blade, so moving the blade is enough to draw it.
    EXPECT_EQ(b.blade->currentBladeTrail->transform().parent(), &b.blade->transform());
    MoveTo(*b.f.eng, {1.5f, -1});
    ASSERT_GT(trail->positionCount(), 0);
    EXPECT_NEAR(trail->GetPosition(0).x, 1, 1e-3f) << "the trail begins at the touch point";
    // The material is applied when a trail is made. Clearing it here shows up only in the trail of
    // the next press.
    b.blade->SetMaterialForBlade(nullptr, nullptr);
    EXPECT_EQ(trail->material, skin) << "a trail that exists keeps its material";
    Release(*b.f.eng);
    Press(*b.f.eng, {0, 0});
    EXPECT_EQ(b.blade->currentBladeTrail->GetComponent<engine::TrailRenderer>()->material, own)
        << "no skin material: the template's stays";
}

TEST(Blade, AJumpBackToTheFingerCutsWhereItLandsNotOnTheWay) {
    BladeBench b;
    b.f.AddVirus(1, 10, 0, {.body = true, .pieces = 0, .effects = false});
    b.stage->StartStage(b.f.AddStage(2, 0, 100, 200, 300, {{1, 5}}), nullptr);
    b.f.gm().curLimitCutting = 1;
    // Releases one virus and parks it at a point. It falls during its first frame, so gravity and
    // speed are zeroed before it is moved; otherwise it would drift away from the place the test
    // relies on.
    auto place = [&](engine::Vector2 at) {
        b.stage->Spawn(0);
        Virus* v = PlayFixture::LiveViruses(*b.stage).back();
        b.f.Step();
        v->UpdateFallingGravityScale(0);
        v->rb->setVelocity({0, 0});
        v->transform().setPosition({at.x, at.y, 0});
        return v;
    };
    Virus* between = place({0, -1});  // on the line from the blade to where the finger comes back
    Virus* landing = place({2, -1.8f});
    Press(*b.f.eng, {-2, -1});
    Release(*b.f.eng);
    b.f.Step(3);
    ASSERT_TRUE(between->IsActive);

    Press(*b.f.eng, {2, 3});  // above the limit: the blade waits at (-2, -1)
    MoveTo(*b.f.eng, {2, 2});
    MoveTo(*b.f.eng, {2, -1.8f});
    ASSERT_TRUE(b.ColliderOn());
    MoveTo(*b.f.eng, {2.5f, -1.8f});  // and strokes on from there
    b.f.Step(2);
    EXPECT_NEAR(b.Pos().x, 2.5f, 1e-3f);
    EXPECT_TRUE(between->IsActive) << "the finger never crossed it";
    EXPECT_FALSE(landing->IsActive) << "cut where the blade came back to the finger";

    // Over the limit and back: the way back is not swept either.
    Virus* under = place({0.5f, -1});
    b.f.gm().curLimitCutting = 1;  // the cut moved it
    // The way back from (1.5, 0) to (-0.5, -2) has its midpoint at (0.5, -1), exactly where this
    // virus stands. A swept return would cut it.
    MoveTo(*b.f.eng, {1.5f, 0});
    MoveTo(*b.f.eng, {0.5f, 2});  // above: left behind at (1.5, 0)
    MoveTo(*b.f.eng, {-0.5f, -2});
    b.f.Step(2);
    EXPECT_TRUE(under->IsActive);
    // Following the finger again, a fast stroke is swept as before.
    MoveTo(*b.f.eng, {1.5f, 0});
    b.f.Step(2);
    EXPECT_FALSE(under->IsActive);
    Release(*b.f.eng);
    // However a jump avoids the sweep, the body must end up in continuous mode again, or later
    // fast strokes would pass over viruses.
    EXPECT_EQ(b.blade->rb->collisionDetectionMode(), engine::CollisionDetectionMode2D::Continuous);
}

// At 60 frames a second and 50 physics steps, one frame in six runs no step: a
// landing whose next frame is that one must still cut. The six phases are six
// different numbers of frames run before the swipe.
TEST(Blade, ALandingOnAVirusCutsInEveryFramePhase) {
    for (int phase = 0; phase < 6; ++phase) {
        // A new bench for each phase starts the clock afresh, so the rounds differ by exactly
        // `phase` frames.
        BladeBench b;
        b.f.AddVirus(1, 10, 0, {.body = true, .pieces = 0, .effects = false});
        b.stage->StartStage(b.f.AddStage(2, 0, 100, 200, 300, {{1, 5}}), nullptr);
        b.f.gm().curLimitCutting = 1;
        b.stage->Spawn(0);
        Virus* v = PlayFixture::LiveViruses(*b.stage).back();
        b.f.Step();
        v->UpdateFallingGravityScale(0);
        v->rb->setVelocity({0, 0});
        v->transform().setPosition({1.5f, -1.5f, 0});
        b.f.Step(phase);
        Press(*b.f.eng, {1.5f, 3});       // above the limit: the blade stays where it rests
        MoveTo(*b.f.eng, {1.5f, -1.5f});  // and comes down onto the virus in one frame
        ASSERT_TRUE(b.ColliderOn()) << "phase " << phase;
        // A resting finger moves 0, which by the distance rule turns the collider off again. The
        // landing must cut all the same, even when its own frame ran no physics step.
        b.f.Step(3);  // the finger rests there
        EXPECT_FALSE(v->IsActive) << "phase " << phase;
    }
}
