// The real gameplay scene, built and played headless with scripted touches.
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
#include "platform/ScriptedAdNetwork.h"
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

// Looks at the scene as built, before any play starts: the camera, the bounds, the stage and
// character with their references, the blade, the screens and the catalogues. The other tests lean
// on this layout, for example on the pivots and on the blade's radius.
TEST(GameplayScene, WorldLayoutAndWiring) {
    GameplayWorld w;
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->transform().position(), engine::Vector3(0, 0, -10));
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
    const float halfWidth = cam->orthographicHalfWidth();

    int walls = 0;
    for (auto* box : engine::FindObjectsOfType<engine::BoxCollider2D>()) {
        auto& go = box->gameObject();
        const auto p = go.transform().position();
        if (go.CompareTag("Wall")) {
            ++walls;
            EXPECT_FALSE(box->isTrigger());
            // The absolute x minus half the width gives the inner face for the left and the right
            // wall alike: one centred at 3.4 or -3.4 and 1 wide has its inner face at 2.9. The
            // next check keeps that face within 0.1 of the camera's edge, so no wide gap opens
            // beside the screen.
            EXPECT_GE(std::fabs(p.x) - box->size().x / 2, 2.8f) << "walls stand just outside the screen";
            EXPECT_LE(std::fabs(p.x) - box->size().x / 2, halfWidth + 0.1f);
            EXPECT_GT(p.y + box->size().y / 2, content::kSpawnY) << "walls enclose the spawn line";
        }
        if (go.CompareTag("Destroyer")) {
            EXPECT_FALSE(box->isTrigger()) << "the floor must give viruses a collision";
            // The camera sits at y 0 with a half height of 5, so the view ends at -5 and the
            // floor's top lies below what the player sees.
            EXPECT_LT(p.y + box->size().y / 2, -5.0f);
        }
    }
    // The checks in the loop would also pass if no box carried the tag, so the count is what
    // proves that both walls exist.
    EXPECT_EQ(walls, 2);

    Stage& stage = w.stage();
    EXPECT_TRUE(stage.virusTemplate);
    ASSERT_TRUE(stage.parentPivot && stage.leftPivot && stage.rightPivot && stage.bloodPivot);
    EXPECT_NEAR(stage.parentPivot->position().y, 5.6f, 0.2f);
    EXPECT_NEAR(stage.leftPivot->position().x, -2.2f, 0.1f);
    EXPECT_NEAR(stage.rightPivot->position().x, 2.2f, 0.1f);
    ASSERT_TRUE(stage.limitCuttingObject);
    EXPECT_FALSE(stage.limitCuttingObject->activeSelf()) << "hidden until a play starts";
    EXPECT_FLOAT_EQ(stage.startLimitCuttingLine, GlobalGameplayConfig::MinLimitCutting);

    PlayerObject& player = *w.gm().playerObject;
    EXPECT_NEAR(player.transform().position().y, -4, 0.3f);
    ASSERT_TRUE(player.leftPivot && player.rightPivot && player.blade);
    EXPECT_NEAR(player.leftPivot->position().x, -2, 0.1f);
    EXPECT_NEAR(player.rightPivot->position().x, 2, 0.1f);
    EXPECT_NEAR(player.Speed(), 4.0f / 3.0f, 1e-4) << "a 3 s leg between pivots 4 units apart";
    auto* playerCollider = player.GetComponent<engine::Collider2D>();
    ASSERT_NE(playerCollider, nullptr);
    EXPECT_FALSE(playerCollider->isTrigger());

    Blade& blade = *player.blade;
    ASSERT_TRUE(blade.rb && blade.circleCollider && blade.echoEffect && blade.cam);
    EXPECT_TRUE(blade.rb->isKinematic());
    EXPECT_EQ(blade.rb->collisionDetectionMode(), engine::CollisionDetectionMode2D::Continuous);
    // As a trigger the blade reports what it overlaps without pushing it, so a stroke does not
    // knock a virus off its path.
    EXPECT_TRUE(blade.circleCollider->isTrigger());
    EXPECT_FLOAT_EQ(blade.circleCollider->radius(), content::kBladeRadius) << "the reach the trail shows";
    EXPECT_TRUE(blade.bladeTemplate);
    EXPECT_TRUE(blade.echoEffect->echo);
    EXPECT_GT(blade.echoEffect->startTimeBtwSpawns, 0);

    // Views: one object per screen, only the main menu shown.
    UIManager& ui = *UIManager::Instance();
    std::vector<ViewType> types;
    for (auto& v : ui.listUIView) {
        ASSERT_TRUE(v);
        auto* base = v->GetComponent<ViewBase>();
        ASSERT_NE(base, nullptr);
        types.push_back(base->viewType);
        EXPECT_EQ(v->activeSelf(), base->viewType == ViewType::MAIN_MENU);
    }
    // Sorting makes the order in which the screens were built irrelevant. The expected list has to
    // follow the order of the enum's values, and comparing whole vectors also catches a screen
    // that is there twice.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types,
              (std::vector<ViewType>{ViewType::MAIN_MENU, ViewType::GAMEPLAY, ViewType::PAUSE_GAME, ViewType::SETTINGS,
                                     ViewType::RATING, ViewType::SHOP, ViewType::WIN_POPUP, ViewType::LOSE_POPUP}));
    EXPECT_TRUE(ui.gameplayView && ui.tutorial && ui.background && ui.loadingPopup);
    EXPECT_EQ(ui.curShowView, ViewType::MAIN_MENU);

    // Catalogues and managers.
    for (int id = 1; id <= 10; ++id) {
        const SkinData* skin = SkinDataHelper::Instance()->GetSkinData(id);
        ASSERT_NE(skin, nullptr) << id;
        EXPECT_TRUE(skin->cutterMaterial && skin->echoSprite);
    }
    EXPECT_GT(BackgroundSpriteHelper::Instance()->listData.size(), 1u);
    EXPECT_TRUE(BackgroundSpriteHelper::Instance()->defaultSprite);
    auto settings = AudioHandler::Instance()->audioSettings;
    ASSERT_TRUE(settings);
    for (const AudioContent* e : {&settings->hpLost, &settings->button, &settings->slice_virus1, &settings->slice_4,
                                  &settings->victory, &settings->BGM}) {
        ASSERT_TRUE(e->clip);
        EXPECT_GT(e->clip->length, 0);
    }
    EXPECT_EQ(w.gm().GameManagerState, GameState::Ready);
    EXPECT_NE(w.gm().TimeCounterShowAds(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<CustomUtils::AnimationHelper>(), nullptr);
}

// True from GetIgnoreLayerCollision means that the two layers pass through each other, so
// EXPECT_FALSE marks the pairs that must still meet.
TEST(GameplayScene, CollisionMatrixKeepsVirusesApart) {
    GameplayWorld w;
    using engine::Physics2D;
    using namespace content;
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kLayerVirus, kLayerVirus));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kLayerVirus, kLayerWall));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kLayerVirus, kLayerFloor));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kLayerVirus, kLayerPlayer));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kLayerVirus, kLayerBlade));
    // The floor is left out of this list because pieces do land on it, as the check after the loop
    // demands. The loop therefore says nothing about effects and the floor.
    for (int other : {kLayerVirus, kLayerWall, kLayerPlayer, kLayerBlade, kLayerPiece, kLayerEffect}) {
        EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kLayerPiece, other)) << other;
        EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kLayerEffect, other)) << other;
    }
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kLayerPiece, kLayerFloor));
}

TEST(GameplayScene, ScenesLoadAgainWithoutDoublingPersistentManagers) {
    GameplayWorld w;
    engine::SceneManager::LoadScene(content::kGameplaySceneName);
    // The frame after the load lets the new scene come up before its objects are counted.
    w.Step();
    EXPECT_EQ(engine::FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<VirusDataHelper>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<AudioHandler>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<UIManager>().size(), 1u);
    // The surviving manager points at the new scene's stage and character.
    ASSERT_TRUE(w.gm().stage);
    // A count of one is not enough: a manager that outlives its scene could still hold the old
    // stage. Its references must equal the objects found in the new scene, and the short play
    // below shows that they work.
    EXPECT_EQ(w.gm().stage.get(), engine::FindObjectOfType<Stage>());
    EXPECT_EQ(w.gm().playerObject.get(), engine::FindObjectOfType<PlayerObject>());
    w.StartStage(2);
    w.RunSeconds(3);
    EXPECT_GT(w.stage().numberSpawn, 0);
}

TEST(GameplayScene, StageOneTutorialPinsTwoSlowVirusesAtTheCentre) {
    GameplayWorld w;
    w.StartStage(1);
    Stage& stage = w.stage();
    ASSERT_TRUE(stage.isEnableTutorial);
    UIManager& ui = *UIManager::Instance();

    // Both rounds run the same course: a virus falls to the centre, is held there with the hint
    // shown, and is released from the wait by a cut. The count of step + 1 shows that the second
    // comes after the first is cut.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // The status is back at None once the virus has arrived and waits for the stroke, so this
        // is the moment to check where it is held.
        ASSERT_TRUE(testing_support::RunUntil(
            w.eng(), [&] { return stage.tutorialStatus == TutorialStatus::None; }, 900));
        ASSERT_EQ(stage.listVirusObjects.size(), static_cast<size_t>(step + 1)) << "one virus at a time";
        Virus* v = VirusAt(stage, step);
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v->GetCurrentSpeed(), stage.gravityScaleForTutorial);
        EXPECT_FLOAT_EQ(PosOf(*v).x, 0);
        EXPECT_LE(PosOf(*v).y, 0);
        // The fall goes frame by frame, so the virus stops a little past the centre and not
        // exactly on it: a y of -0.05 passes, 0.01 or -0.1 does not.
        EXPECT_GT(PosOf(*v).y, -0.1f);
        EXPECT_TRUE(ui.isShowingTutorial);
        const Vector2 pinned = PosOf(*v);
        // Two seconds is longer than the 1.2 s in which a regular release is expected at the end
        // of this test, so a hold that failed to stop releases would show as an extra virus.
        w.RunSeconds(2);
        EXPECT_EQ(PosOf(*v), pinned) << "held until cut";
        EXPECT_EQ(stage.listVirusObjects.size(), static_cast<size_t>(step + 1)) << "no release while waiting";
        SwipeThrough(w, pinned);
        EXPECT_FALSE(v->IsActive);
        EXPECT_EQ(stage.numberCut, step + 1);
        w.Step(2);
        EXPECT_FALSE(ui.isShowingTutorial);
    }
    w.Step(2);
    EXPECT_FALSE(stage.isEnableTutorial);
    EXPECT_FALSE(w.gm().isPlayingTutorial);
    EXPECT_EQ(stage.numberSpawn, 2);
    // Regular releases follow within the next interval.
    w.RunSeconds(1.2f);
    EXPECT_GT(stage.numberSpawn, 2);
}

// Decided in the frame its last virus is done, whether cut or gone by the floor or the character.
TEST(GameplayScene, NumberedStageIsDecidedWhenItsLastVirusIsDone) {
    // The row holds three viruses of kind 1 and two of kind 2. In the second round the bot cuts
    // kind 1 alone, so the rest have to leave in another way and still count as done.
    for (const bool cutAll : {true, false}) {
        SCOPED_TRACE(cutAll ? "every virus cut" : "kind 2 left to fall");
        GameplayWorld w;
        auto row = InsertStageRow(2, {{1, 3}, {2, 2}}, {});
        w.StartStage(2);
        auto* bot = AddBot(w);
        if (!cutAll) bot->onlyKinds = {1};
        Stage& stage = w.stage();
        // Holds -1 until the stage is first seen decided, then keeps the number done in that
        // frame, so later frames cannot change it.
        int decidedWithDone = -1;
        // The time limit stops a stage that is never decided from hanging the test; the checks
        // after the loop then fail.
        while (w.gm().GameManagerState == GameState::Playing && w.eng().time().time < 120) {
            w.Step();
            const int done = static_cast<int>(stage.listKilledVirusName.size());
            if (stage.state == StageStatus::Playing) {
                // With five in the row, 0 to 4 done may still be open. The frame that brings the
                // fifth must also bring the result, and one frame of delay fails here.
                ASSERT_LT(done, row->TotalVirus) << "still open with every virus done";
            } else if (decidedWithDone < 0) {
                decidedWithDone = done;
            }
        }
        EXPECT_EQ(decidedWithDone, row->TotalVirus);
        EXPECT_EQ(stage.numberSpawn, 5);
        EXPECT_EQ(stage.state, StageStatus::Win);
        // Left alone, some leave by the floor or the character: the last one done need not be a cut.
        if (!cutAll) {
            EXPECT_LT(stage.numberCut, row->TotalVirus);
        }
        EXPECT_EQ(w.profile().playerData->stage_id, 3);
        EXPECT_EQ(UIManager::Instance()->curShowView, ViewType::WIN_POPUP);
    }
}

// One seeded play by the bot, scored S, judged against thresholds placed around S.
TEST(GameplayScene, StarsFollowTheRowThresholds) {
    // Each call builds a new world and plays the same row with the given marks. It returns the
    // world itself, because the caller still reads the stage and the profile after the play.
    auto play = [](testing_support::Thresholds t, float* score) {
        auto w = std::make_unique<GameplayWorld>();
        InsertStageRow(2, {{1, 3}, {2, 2}}, t);
        w->StartStage(2);
        AddBot(*w);
        EXPECT_TRUE(PlayToEnd(*w));
        if (score) *score = w->stage().score;
        return w;
    };
    float probe = 0;
    play({}, &probe);
    const int s = static_cast<int>(probe);
    // The marks are whole numbers, so the score must survive the cast unchanged; otherwise a mark
    // at s would not be exactly the score reached.
    ASSERT_EQ(static_cast<float>(s), probe);
    ASSERT_GE(s, 30) << "the bot should cut most of the five";
    struct Case {
        testing_support::Thresholds t;
        StageStatus result;
        int stars;
    };
    // The marks are pass, one, two and three stars. With a score of 40 the first row is 36, 38,
    // 39, 40 and gives three stars; the fifth is 44, 38, 46, 48 and wins with one star though 40
    // is below the pass mark; the last is 41, 42, 44, 46 and loses by one point.
    const Case cases[] = {
        {{s - 4, s - 2, s - 1, s}, StageStatus::Win, 3},  // exactly the three-star mark
        {{s - 4, s - 2, s, s + 6}, StageStatus::Win, 2},      {{s - 4, s, s + 4, s + 6}, StageStatus::Win, 1},
        {{s, s + 2, s + 4, s + 6}, StageStatus::Win, 0},      // at the pass mark, below one star
        {{s + 4, s - 2, s + 6, s + 8}, StageStatus::Win, 1},  // pass mark above one star: the star wins
        {{s + 1, s + 2, s + 4, s + 6}, StageStatus::Lose, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pass " + std::to_string(c.t.pass) + " stars " + std::to_string(c.t.one) + "/" +
                     std::to_string(c.t.two) + "/" + std::to_string(c.t.three) + " score " + std::to_string(s));
        float score = 0;
        auto w = play(c.t, &score);
        // The cases are built round the score of the first play, so they mean nothing unless this
        // play reaches the same one.
        ASSERT_EQ(score, probe) << "the same seed plays the same";
        EXPECT_EQ(w->stage().state, c.result);
        EXPECT_EQ(w->stage().EarnStar, c.stars);
        EXPECT_EQ(w->profile().EarnedStar, c.stars);
        EXPECT_EQ(UIManager::Instance()->curShowView,
                  c.result == StageStatus::Win ? ViewType::WIN_POPUP : ViewType::LOSE_POPUP);
        // Any win moves the player on to stage 3, even one without stars; a loss leaves the id at
        // 2.
        EXPECT_EQ(w->profile().playerData->stage_id, c.result == StageStatus::Win ? 3 : 2);
    }
}

TEST(GameplayScene, CuttingLimitAfter1_16_17And30Cuts) {
    GameplayWorld w;
    // One virus more than the 30 cuts, so the stage is still open when the last limit is read.
    InsertStageRow(2, {{1, 31}}, {});
    w.StartStage(2);
    Stage& stage = w.stage();
    stage.timeSpawn = 1e9f;  // releases come from the test, one by one
    std::map<int, float> limitAt;
    for (int n = 1; n <= 30; ++n) {
        stage.Spawn(0);
        w.Step();
        Virus* v = VirusAt(stage, static_cast<size_t>(n - 1));
        ASSERT_TRUE(v && v->rb);
        v->rb->setPosition({0, 0});
        // Frozen at the centre, the virus is sure to be in the stroke's way, and y 0 stays below
        // the limit line even at its lowest value, 1.6.
        v->FreezeVirus(true);
        SwipeThrough(w, {0, 0});
        ASSERT_EQ(stage.numberCut, n);
        limitAt[n] = w.gm().curLimitCutting;
        // The line the player sees must sit at the limit in force after every cut, not just at the
        // four checked below.
        EXPECT_NEAR(stage.limitCuttingObject->transform().localPosition().y, w.gm().curLimitCutting, 1e-6);
    }
    // From cut 1 to cut 16 the limit drops from 4.7 to 1.7, which is 3.0 over 15 cuts or 0.2 a
    // cut. Another 0.2 would give 1.5, but cut 17 gives 1.6 and cut 30 still does, so 1.6 is the
    // lower bound.
    for (auto [cuts, expected] : {std::pair{1, 4.7f}, {16, 1.7f}, {17, 1.6f}, {30, 1.6f}})
        EXPECT_NEAR(limitAt[cuts], expected, 1e-5) << cuts;
}

TEST(GameplayScene, StillOrSlowFingerCutsNothing) {
    // Zero is a finger held still; 0.02 a frame is a slow creep of 1.2 units a second at 60 frames
    // a second. Both stay on the screen while the virus falls past, so contact alone must not
    // count as a cut.
    for (const float step : {0.0f, 0.02f}) {
        SCOPED_TRACE("step per frame " + std::to_string(step));
        GameplayWorld w;
        Virus* v = StartOneVirusStage(w, 1);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(FallTo(w, v, 2.0f));
        // The finger waits across the virus's path and creeps sideways through it.
        Vector2 finger = PosOf(*v) + Vector2(-0.4f, -1.0f);
        testing_support::Press(w.eng(), finger);
        // The virus may leave by the floor or the character and be destroyed during the loop, so
        // the loop asks the handle before it looks at the virus.
        engine::Ref<Virus> ref(v);
        for (int i = 0; i < 240 && ref && ref->IsActive; ++i) {
            finger.x += step;
            testing_support::MoveTo(w.eng(), finger);
        }
        EXPECT_EQ(w.stage().numberCut, 0);
        testing_support::Release(w.eng());
    }
}

TEST(GameplayScene, OnlyTouchZeroMovesTheBlade) {
    GameplayWorld w;
    Virus* v = StartOneVirusStage(w, 1);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(FallTo(w, v, 2.0f));
    Blade& blade = *w.gm().playerObject->blade;
    const Vector2 rest(-2.4f, -2.5f);
    // Touch 0 is held down far from the virus while touch 1 makes the stroke. The blade must stay
    // with touch 0, and the second stroke below shows that the same virus can be cut by it.
    testing_support::Press(w.eng(), rest, 0);
    w.Step(2);
    SwipeThrough(w, PosOf(*v), 1);
    EXPECT_TRUE(v->IsActive);
    EXPECT_NEAR(blade.rb->position().x, rest.x, 1e-3);
    EXPECT_NEAR(blade.rb->position().y, rest.y, 1e-3);
    // Touch 0 has to be lifted before it can be pressed again for its own stroke.
    testing_support::Release(w.eng(), 0);
    // Touch 0 alone does cut.
    SwipeThrough(w, PosOf(*v), 0);
    EXPECT_FALSE(v->IsActive);
}

TEST(GameplayScene, FastSwipeAcrossAVirusInOneFrameCutsIt) {
    GameplayWorld w;
    Virus* v = StartOneVirusStage(w, 1);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(FallTo(w, v, 1.0f));
    const Vector2 p = PosOf(*v);
    // Down well to one side and held a frame (the blade settles there, cutting
    // nothing), then in one frame well past the other side.
    const Vector2 from(p.x - 1.2f, p.y - 0.3f), to(p.x + 1.2f, p.y - 0.3f);
    testing_support::Press(w.eng(), from);
    testing_support::MoveTo(w.eng(), from);
    // Still whole after the press and the held frame, so the cut below can only come from the
    // single move that follows.
    ASSERT_TRUE(v->IsActive);
    // The blade covers 2.4 units in this one frame, passing 0.3 below the centre. Both ends lie
    // 1.2 to the side, so a check of the end positions alone would miss the virus: the path
    // between them has to count.
    testing_support::MoveTo(w.eng(), to);
    testing_support::Release(w.eng());
    EXPECT_FALSE(v->IsActive);
    EXPECT_EQ(w.stage().numberCut, 1);
    // 0.3 s later the body gives way to its pieces (a fading one is gone 0.2 s after that).
    engine::Ref<Virus> ref(v);
    // 0.35 s falls between the swap at 0.3 s and the earliest removal at 0.5 s, so the virus
    // object still exists with its mesh and collider off and its parts on.
    w.RunSeconds(0.35f);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_FALSE(ref->GetComponent<engine::CircleCollider2D>()->enabled());
    for (auto& part : ref->listVirusPart) EXPECT_TRUE(part->activeSelf());
    EXPECT_EQ(w.stage().listBloodObjects.size(), 11u) << "one splash and ten bubbles";
}

TEST(GameplayScene, EndlessRunNeverRunsOutAndItsFeverEndIsASuccess) {
    GameplayWorld w;
    // Starting from 4 makes the step to 5 at the end visible as the reward for the run.
    w.profile().playerData->stage_id = 4;
    w.StartEndless();
    auto* bot = AddBot(w);
    w.RunSeconds(90);
    EXPECT_EQ(w.stage().state, StageStatus::Playing);
    EXPECT_GT(w.stage().numberSpawn, 100) << "more than any numbered stage holds";
    // Every kind of the table comes.
    std::set<int> kinds;
    for (auto& ref : w.stage().listVirusObjects) {
        // Viruses already destroyed leave empty handles in the list, so the kinds are gathered
        // from those still alive. That is why at least 8 are asked for.
        if (!ref) continue;
        if (auto* v = ref->GetComponent<Virus>(); v && v->data) kinds.insert(v->data->id);
    }
    EXPECT_GE(kinds.size(), 8u);
    // Stop playing: the fever ends the run, as a success.
    bot->playing = false;
    ASSERT_TRUE(PlayToEnd(w, 120));
    // At least 39 and not exactly 39, because the last hit may overshoot: 38.8 and a hit of 0.5
    // make 39.3.
    EXPECT_GE(w.profile().CurrentStagePlayerTemp, 39.0f);
    // The stage itself ends as Lose, as in a numbered play, yet an endless run moves the player on
    // and shows the win popup. Code that reads the state alone would take this for a defeat.
    EXPECT_EQ(w.stage().state, StageStatus::Lose);
    EXPECT_EQ(w.profile().playerData->stage_id, 5);
    EXPECT_EQ(UIManager::Instance()->curShowView, ViewType::WIN_POPUP);
}

TEST(GameplayScene, CuttingTheGameOverKindEndsAnEndlessRunAsASuccess) {
    GameplayWorld w;
    w.StartEndless();
    auto* bot = AddBot(w);
    // The bot normally keeps away from the game-over kind; with this off it cuts it like any
    // other, which is what has to end the run.
    bot->avoidGameOverKind = false;
    ASSERT_TRUE(PlayToEnd(w, 200));
    // An endless run has no result test: below 39 degrees only the game-over cut ends it.
    EXPECT_LT(w.profile().CurrentStagePlayerTemp, 39.0f);
    EXPECT_EQ(w.stage().state, StageStatus::Lose);
    EXPECT_EQ(w.profile().playerData->stage_id, 2);
    EXPECT_EQ(UIManager::Instance()->curShowView, ViewType::WIN_POPUP);
}

namespace {
// The win popup's next-stage press: close the dialogs, start the stage.
void NextStage(GameplayWorld& w) {
    while (UIManager::Instance()->isShowingDialog) UIManager::Instance()->CloseDialog();
    // One close may merely bring up the next popup of the queue, as with the rating below, so the
    // loop goes on until no dialog is left and the new play starts after that.
    w.gm().StartGame();
}

// Gives the event's integer under "value". An event without one yields -1, which is none of the
// expected 0 to 4 and so fails the comparison.
int LevelUpValue(const AnalyticEvent& e) {
    for (auto& [k, v] : e.params)
        if (k == "value" && std::holds_alternative<int>(v)) return std::get<int>(v);
    return -1;
}
}  // namespace

TEST(GameplayScene, InterstitialCadenceAndLevelUpValues) {
    GameplayWorld w;
    for (int id = 1; id <= 5; ++id) InsertStageRow(id, {{1, 2}}, {});
    auto net = std::make_shared<platform::ScriptedAdNetwork>();
    NewAdsManager::Instance()->UseNetwork(net);
    // An ad is ready from the start, so its absence after stages 1 and 2 comes from the rules and
    // not from an empty network.
    net->interstitials.back()->RaiseLoaded();
    AddBot(w);
    w.StartStage(1);
    std::vector<int> shownAfter;
    for (int stage = 1; stage <= 5; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_TRUE(PlayToEnd(w, 60));
        ASSERT_EQ(w.stage().state, StageStatus::Win);
        // This is a running total, read right after each win: a rise from one stage to the next
        // means that an ad was shown in between.
        shownAfter.push_back(net->interstitials.back()->shows);
        if (stage == 3) {
            net->interstitials.back()->RaiseClosed();  // the 60 s countdown starts when the ad closes
            w.Step();
            // A fresh ad is loaded straight after the close, so at stage 4 the countdown is the
            // one thing that holds it back.
            net->interstitials.back()->RaiseLoaded();
        }
        // The extra 61 s pass after the win of stage 4 and before stage 5 starts, so the countdown
        // has run out by the time stage 5 is won.
        if (stage == 4) w.RunSeconds(61);
        NextStage(w);
    }
    // None for stages 1 and 2, one at once at stage 3, none 0 s after it, one 60 s later.
    EXPECT_EQ(shownAfter, (std::vector<int>{0, 0, 1, 1, 2}));
    std::vector<int> levelUps;
    for (auto& e : AnalyticManager::Instance()->sentEvents())
        if (e.name == AnalyticManager::Event_level_up) levelUps.push_back(LevelUpValue(e));
    // Five wins give five events, with values one below the stage numbers 1 to 5.
    EXPECT_EQ(levelUps, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(w.profile().SavedCurrentPlayerStage(), 5);
    EXPECT_EQ(w.profile().playerData->stage_id, 6);
}

TEST(GameplayScene, RatingPopupComesBeforeTheWinPopupAndTheLastCloseResumes) {
    GameplayWorld w;
    InsertStageRow(3, {{1, 1}}, {});
    AddBot(w);
    w.StartStage(3);
    ASSERT_TRUE(PlayToEnd(w, 60));
    UIManager& ui = *UIManager::Instance();
    EXPECT_EQ(ui.curShowView, ViewType::RATING);
    // The win popup waits in the queue while the rating is on screen; closing the rating brings it
    // up, and the play is resumed when the queue is empty.
    EXPECT_EQ(ui.queuePopup, std::vector<ViewType>{ViewType::WIN_POPUP});
    ui.CloseDialog();
    EXPECT_EQ(ui.curShowView, ViewType::WIN_POPUP);
    EXPECT_EQ(w.gm().GameManagerState, GameState::CompleteStage) << "not resumed while a dialog is left";
    ui.CloseDialog();
    EXPECT_EQ(ui.curShowView, ViewType::GAMEPLAY);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Playing);
    EXPECT_FALSE(ui.isShowingDialog);

    // A paused play: the last close also puts the time scale back.
    w.gm().StartGame();
    w.Step(5);
    ui.gameplayView->PressPause();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(ui.curShowView, ViewType::PAUSE_GAME);
    const int spawned = w.stage().numberSpawn;
    w.RunSeconds(3);
    // Three seconds are enough for a first release in a running stage 2, so an unchanged count
    // shows that the zero time scale holds the releases back.
    EXPECT_EQ(w.stage().numberSpawn, spawned) << "nothing is released while paused";
    ui.CloseDialog();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Playing);
    EXPECT_EQ(ui.curShowView, ViewType::GAMEPLAY);
}
