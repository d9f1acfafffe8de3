/*
 * Starts stages on rows made for the test and follows a play: releases, fall speed, tutorial,
 * cutting limit, and the result with its effect on profile, popups and analytics. A row's virus
 * counts fill the spawn bag and releases empty it. A virus is done when it is cut, when
 * SubmitCollideDestroyer reports it, or when its id gives no object; once as many are done as the
 * row holds, the score decides. Fever or ForceGameOver can end a play sooner. Tests either run
 * frames or call Spawn and the reports directly, which lets several events happen with no frame
 * between them.
 */
#include "gameplay/Stage.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "common/PlayFixture.h"
#include "common/TempFolder.h"
#include "data/GlobalGameplayConfig.h"
#include "engine/time/Time.h"
#include "platform/ServiceAnalytics.h"
#include "services/AnalyticManager.h"

using namespace Quellora;
using testing_support::PlayFixture;
using testing_support::VirusLook;

namespace {
// A virus with no body, pieces or effects. It stays live until the test deals with it, as the
// spawn bag test shows by still counting all five after 12 s. Tests about falling or blood use the
// default look.
constexpr VirusLook kLight{.body = false, .pieces = 0, .effects = false};

// Frames until `pred` holds, at most `limit`; -1 when it never did.
template <class F>
int StepUntil(PlayFixture& f, F pred, int limit) {
    // The condition is tested before each frame, so 0 means it held already and a positive result
    // is the number of frames it took.
    for (int i = 0; i < limit; ++i) {
        if (pred()) return i;
        f.Step();
    }
    // One more look after the last frame, so a condition met exactly at the limit is not reported
    // as a failure.
    return pred() ? limit : -1;
}

// A stage made, woken by one frame and started on `row` without a character;
// `profileStage` sets the stage the profile plays where the result matters.
Stage* StartedStage(PlayFixture& f, const StageDataRef& row, std::optional<int> profileStage = std::nullopt) {
    Stage* stage = f.MakeStage();
    f.Step();
    if (profileStage) f.profile().playerData->stage_id = *profileStage;
    stage->StartStage(row, nullptr);
    return stage;
}

// Releases `n` viruses at once; returns the live ones.
std::vector<Virus*> SpawnNow(Stage& stage, int n) {
    // Spawn releases a single virus per call and bypasses the release timer. The argument 0 leaves
    // the speed to the usual rules; another value replaces it.
    for (int i = 0; i < n; ++i) stage.Spawn(0);
    return PlayFixture::LiveViruses(stage);
}
}  // namespace

TEST(Stage, ReleasesOneOrTwoPerIntervalNeverThree) {
    PlayFixture f;
    f.AddVirus(1, 10, 0, kLight);
    // At two viruses a second at most, 90 s need no more than about 180, so a bag of 400 cannot
    // run dry and shorten the count.
    auto row = f.AddStage(2, 0, 10, 20, 30, {{1, 400}});
    Stage* stage = StartedStage(f, row);

    std::map<int, int> releasesOfSize;
    std::vector<int> releaseFrames;
    int prev = 0;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        f.Step();
        if (stage->numberSpawn != prev) {
            // The growth of numberSpawn within one frame is the size of the batch released in it.
            ++releasesOfSize[stage->numberSpawn - prev];
            releaseFrames.push_back(frame);
            prev = stage->numberSpawn;
        }
    }
    ASSERT_GE(releaseFrames.size(), 80u);
    EXPECT_GT(releasesOfSize[1], 0);
    EXPECT_GT(releasesOfSize[2], 0);
    // Both sizes are known to have occurred by now, so a map of two entries rules out any third
    // size.
    EXPECT_EQ(releasesOfSize.size(), 2u) << "only batches of 1 or 2";
    // The excess over the interval is dropped, so every interval is the same number of frames.
    const int interval = releaseFrames[1] - releaseFrames[0];
    EXPECT_TRUE(interval == 60 || interval == 61) << interval;
    for (size_t i = 1; i < releaseFrames.size(); ++i) EXPECT_EQ(releaseFrames[i] - releaseFrames[i - 1], interval);
}

TEST(Stage, PauseHaltsTheReleaseTimerAndResumesWhereItStood) {
    PlayFixture f;
    f.AddVirus(1, 10, 0, kLight);
    auto row = f.AddStage(2, 0, 10, 20, 30, {{1, 10}});
    Stage* stage = StartedStage(f, row);
    // Half an interval. After the pause 29 more frames make 59, one short of the earliest release;
    // three further frames make 62, past the latest at 61.
    f.Step(30);
    const float stood = stage->curTime;
    engine::Time::setTimeScale(0);
    f.Step(600);
    EXPECT_EQ(stage->numberSpawn, 0);
    EXPECT_EQ(stage->curTime, stood);
    engine::Time::setTimeScale(1);
    f.Step(29);
    EXPECT_EQ(stage->numberSpawn, 0);
    f.Step(3);
    EXPECT_GT(stage->numberSpawn, 0);
}

TEST(Stage, DrawsTheSpawnBagExactlyTotalVirusTimesThenStops) {
    PlayFixture f;
    f.AddVirus(1, 10, 0, kLight);
    f.AddVirus(2, 10, 0, kLight);
    auto row = f.AddStage(2, 0, 10, 20, 30, {{1, 3}, {2, 2}});
    Stage* stage = StartedStage(f, row);
    // Five viruses at one or two a second are out in under six seconds. The rest of the time would
    // show any release beyond the bag.
    f.RunSeconds(12);
    EXPECT_EQ(stage->numberSpawn, 5);
    EXPECT_TRUE(stage->listVirusId.empty());
    std::map<int, int> byId;
    for (Virus* v : PlayFixture::LiveViruses(*stage)) ++byId[v->data->id];
    EXPECT_EQ(byId[1], 3);
    EXPECT_EQ(byId[2], 2);
    // The stage empties its own list, while the row must still give all five ids, or a second play
    // of the stage would have nothing to release.
    EXPECT_EQ(row->ListSpawnVirusId().size(), 5u) << "releasing must not change the table";
    EXPECT_EQ(stage->state, StageStatus::Playing) << "nothing is done yet";
}

// Speed is the kind's multiple times (0.1 + 0.005 per stage after the first), plus 0.0025 for each
// cut. Stage 11 with multiple 2 and four cuts gives 2 * 0.15 + 0.01 = 0.31. A fixed speed on the
// kind replaces the whole sum, and a non-zero Spawn argument overrides even that.
TEST(Stage, GravityScaleFollowsStageSpeedKindAndCuts) {
    struct Case {
        int stageId;
        float multiple, fixedSpeed;
        int cuts;
        float argument, expected;
    };
    const Case cases[] = {
        {2, 1, 0, 0, 0, 0.099999994f + 0.005f},
        {11, 1, 0, 0, 0, 0.099999994f + 0.005f * 10},
        {11, 2, 0, 4, 0, 2 * (0.099999994f + 0.005f * 10) + 0.0025f * 4},
        {5, 1, 0.3f, 7, 0, 0.3f},
        // A tutorial virus is always this slow, whatever its kind says.
        {5, 1, 0.3f, 7, 0.049999997f, 0.049999997f},
    };
    PlayFixture f;
    auto kind = f.AddVirus(1, 10, 0, kLight);
    Stage* stage = f.MakeStage();
    f.Step();
    for (const Case& c : cases) {
        auto row = f.AddStage(c.stageId, 0, 10, 20, 30, {{1, 3}});
        // The row in the virus table is changed in place, and the virus released next takes its
        // values from there.
        kind->multipleStageSpeed = c.multiple;
        kind->fixedSpeed = c.fixedSpeed;
        stage->StartStage(row, nullptr);
        // Set by hand, so the cut bonus can be tested without cutting anything.
        stage->numberCut = c.cuts;
        stage->Spawn(c.argument);
        auto viruses = PlayFixture::LiveViruses(*stage);
        ASSERT_EQ(viruses.size(), 1u);
        EXPECT_FLOAT_EQ(viruses[0]->GetCurrentSpeed(), c.expected) << "stage " << c.stageId << " cuts " << c.cuts;
        f.Step();
    }
    // The endless run ignores the player's stage.
    kind->fixedSpeed = 0;
    kind->multipleStageSpeed = 1;
    stage->StartEndlessMode(nullptr, nullptr);
    stage->SpawnEnlessMode(0);
    ASSERT_EQ(PlayFixture::LiveViruses(*stage).size(), 1u);
    EXPECT_EQ(PlayFixture::LiveViruses(*stage)[0]->GetCurrentSpeed(), GlobalGameplayConfig::EndlessModeSpeed);
}

TEST(Stage, FirstStageTutorialPinsTwoSlowVirusesUntilCut) {
    PlayFixture f;
    // The default look, because the tutorial virus has to fall to its pinning height.
    f.AddVirus(1, 10);
    auto row = f.AddStage(1, 0, 10, 20, 30, {{1, 6}});
    Stage* stage = StartedStage(f, row);
    EXPECT_TRUE(f.gm().isPlayingTutorial);

    for (int step = 0; step < 2; ++step) {
        // A single frame releases the tutorial virus, with no wait for the release interval.
        f.Step();
        ASSERT_EQ(stage->numberSpawn, step + 1);
        Virus* v = PlayFixture::LiveViruses(*stage).back();
        EXPECT_EQ(v->transform().position().x, 0);
        EXPECT_EQ(v->GetCurrentSpeed(), 0.049999997f);
        // The status turns to None when the virus is pinned. At this slow speed the fall takes a
        // while, hence up to 900 frames, or 15 s.
        ASSERT_GE(StepUntil(
                      f, [&] { return stage->tutorialStatus == TutorialStatus::None; }, 900),
                  0);
        EXPECT_LE(v->transform().position().y, 0);
        EXPECT_TRUE(f.ui().isShowingTutorial);
        const float pinnedY = v->transform().position().y;
        // Three seconds, enough for about three regular releases if the timer were not held back.
        f.Step(180);
        EXPECT_EQ(stage->numberSpawn, step + 1) << "no release while the tutorial waits";
        EXPECT_FLOAT_EQ(v->transform().position().y, pinnedY);

        v->ProcessCut({0, 0}, false);
        EXPECT_EQ(stage->tutorialStatus, TutorialStatus::PlayerActionComplete);
        // The cut only sets the status. The next frame acts on it, counting the step and hiding
        // the hand.
        f.Step();
        EXPECT_EQ(stage->tutorialStepCount, step + 1);
        EXPECT_FALSE(f.ui().isShowingTutorial);
    }
    f.Step();
    EXPECT_EQ(stage->tutorialStatus, TutorialStatus::Complete);
    EXPECT_FALSE(stage->isEnableTutorial);
    EXPECT_FALSE(f.gm().isPlayingTutorial);
    EXPECT_EQ(stage->numberSpawn, 2);
    // One frame more than the longest release interval of 61.
    f.Step(62);
    EXPECT_GT(stage->numberSpawn, 2) << "the release timer takes over";
}

TEST(Stage, UnfinishedTutorialIsDisarmedByAnotherStart) {
    PlayFixture f;
    f.AddVirus(1, 10);
    auto first = f.AddStage(1, 0, 10, 20, 30, {{1, 4}});
    auto second = f.AddStage(2, 0, 10, 20, 30, {{1, 4}});
    Stage* stage = f.MakeStage();
    f.Step();
    // The first round leaves the tutorial through another stage, the second through an endless
    // run. Both use the same Stage, so the tutorial must also arm itself again after having been
    // disarmed.
    for (int endless = 0; endless < 2; ++endless) {
        stage->StartStage(first, nullptr);
        // Waits for the virus to be pinned, so the other start arrives while the hand is on screen
        // and regular releases are held back.
        ASSERT_GE(StepUntil(
                      f, [&] { return stage->tutorialStatus == TutorialStatus::None; }, 900),
                  0);
        ASSERT_TRUE(f.ui().isShowingTutorial);
        if (endless)
            stage->StartEndlessMode(nullptr, nullptr);
        else
            stage->StartStage(second, nullptr);
        EXPECT_FALSE(stage->isEnableTutorial);
        EXPECT_FALSE(f.gm().isPlayingTutorial);
        EXPECT_FALSE(f.ui().isShowingTutorial) << "the hand goes with the tutorial";
        f.Step(62);
        EXPECT_GT(stage->numberSpawn, 0) << "regular releases run";
        f.Step();
    }
}

TEST(Stage, TemperatureAtDeathLosesEvenWhilePaused) {
    struct Case {
        float temp;
        bool paused;
        bool loses;
    };
    // The limit is 39 and counts as reached at exactly that value; 38.9 plays on.
    for (const Case c :
         {Case{39, false, true}, Case{38.9f, false, false}, Case{40, false, true}, Case{39, true, true}}) {
        PlayFixture f;
        f.AddVirus(1, 10, 0, kLight);
        auto row = f.AddStage(2, 0, 10, 20, 30, {{1, 4}});
        Stage* stage = StartedStage(f, row);
        f.gm().GameManagerState = GameState::Playing;
        // Frames still run at time scale 0 but game time stands still, so the fever test must not
        // depend on time passing.
        if (c.paused) engine::Time::setTimeScale(0);
        f.profile().CurrentStagePlayerTemp = c.temp;
        f.Step();
        EXPECT_EQ(stage->state, c.loses ? StageStatus::Lose : StageStatus::Playing) << c.temp;
        EXPECT_EQ(f.gm().GameManagerState, c.loses ? GameState::CompleteStage : GameState::Playing) << c.temp;
        EXPECT_EQ(f.ui().curShowView == ViewType::LOSE_POPUP, c.loses) << c.temp;
    }
}

TEST(Stage, ResultIsDecidedWhenTheLastVirusIsDone) {
    struct Case {
        int pass, p1, p2, p3;
        int cuts;  // of the two viruses; the other reaches the floor
        bool win;
        int stars;
    };
    // Each virus is worth 10, so two cuts score 20 and one scores 10. The stars go by the point
    // levels, and the stage is won at the pass level or at one star, whichever is reached: in the
    // third case 10 misses the pass level of 15 but meets point_1_star. The last case misses both
    // and is lost.
    const Case cases[] = {
        {10, 10, 15, 20, 2, true, 3},                                 // score exactly point_3_star
        {10, 10, 20, 30, 2, true, 2},  {15, 10, 30, 40, 1, true, 1},  // pass above point_1_star, score between them
        {10, 15, 30, 40, 1, true, 0},                                 // passed, below one star
        {15, 20, 30, 40, 1, false, 0},                                // below the pass level
    };
    for (const Case& c : cases) {
        PlayFixture f;
        f.AddVirus(1, 10, 0, kLight);
        auto row = f.AddStage(4, c.pass, c.p1, c.p2, c.p3, {{1, 2}});
        Stage* stage = StartedStage(f, row, 4);
        auto viruses = SpawnNow(*stage, 2);
        ASSERT_EQ(viruses.size(), 2u);
        viruses[0]->ProcessCut({0, 0}, false);
        EXPECT_EQ(stage->state, StageStatus::Playing) << "not before the last virus is done";
        if (c.cuts == 2)
            viruses[1]->ProcessCut({0, 0}, false);
        else
            stage->SubmitCollideDestroyer(viruses[1]);
        EXPECT_EQ(stage->state, c.win ? StageStatus::Win : StageStatus::Lose) << "case p3=" << c.p3;
        EXPECT_EQ(stage->EarnStar, c.stars);
        EXPECT_EQ(f.profile().EarnedStar, c.stars);
        EXPECT_EQ(f.gm().GameManagerState, GameState::CompleteStage);
        EXPECT_EQ(f.profile().GetStageId(), c.win ? 5 : 4);
        // Once decided, later reports change nothing.
        stage->SubmitCollideDestroyer(viruses[1]);
        stage->ForceGameOver();
        EXPECT_EQ(f.profile().GetStageId(), c.win ? 5 : 4);
    }
}

TEST(Stage, NameMarkedDoneTwiceIsAnErrorAndCountsOnce) {
    PlayFixture f;
    f.AddVirus(1, 10, 0, kLight);
    auto row = f.AddStage(2, 0, 10, 20, 30, {{1, 2}});
    Stage* stage = StartedStage(f, row);
    auto viruses = SpawnNow(*stage, 2);
    engine::LogCapture log;
    stage->SubmitCollideDestroyer(viruses[0]);
    // With two viruses in the row, counting this name again would make two done and end the stage
    // with viruses[1] still in play.
    stage->SubmitCollideDestroyer(viruses[0]);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "----->>>>> Duplicate virus name"), 1);
    EXPECT_EQ(stage->listKilledVirusName.size(), 1u);
    EXPECT_EQ(stage->state, StageStatus::Playing) << "a duplicate must not finish the stage";
    stage->SubmitCollideDestroyer(viruses[1]);
    EXPECT_NE(stage->state, StageStatus::Playing);
}

TEST(Stage, CuttingLimitFallsByCutsDownToItsFloor) {
    PlayFixture f;
    f.AddVirus(1, 10);
    Stage* stage = f.MakeStage();
    f.Step();
    f.gm().GameManagerState = GameState::Playing;
    stage->StartEndlessMode(nullptr, nullptr);
    EXPECT_FLOAT_EQ(f.gm().curLimitCutting, 4.9f);
    EXPECT_TRUE(stage->limitCuttingObject->activeSelf());
    // Starting at 4.9, each cut lowers the limit by 0.2: 4.9 - 16 * 0.2 = 1.7. The seventeenth
    // would give 1.5 and is held at the floor of 1.6.
    const std::map<int, float> expected = {{1, 4.7f}, {16, 1.7f}, {17, 1.6f}, {30, 1.6f}};
    for (int n = 1; n <= 30; ++n) {
        stage->SpawnEnlessMode(0);
        PlayFixture::LiveViruses(*stage).back()->ProcessCut({0, 0}, false);
        if (auto it = expected.find(n); it != expected.end()) {
            EXPECT_NEAR(f.gm().curLimitCutting, it->second, 1e-5f) << n << " cuts";
            // The visible line must stand at the same height as the limit the blade obeys.
            EXPECT_NEAR(stage->limitCuttingObject->transform().localPosition().y, it->second, 1e-5f);
        }
    }
    EXPECT_EQ(stage->state, StageStatus::Playing) << "the result test does not end an endless run";
    stage->CompleteStage();
    EXPECT_FALSE(stage->limitCuttingObject->activeSelf());
}

TEST(Stage, CutScoresSpeedsUpTheOthersAndBurstsEffects) {
    PlayFixture f;
    f.AddVirus(1, 7.5f);
    auto row = f.AddStage(2, 0, 100, 200, 300, {{1, 5}});
    Stage* stage = StartedStage(f, row);
    auto viruses = SpawnNow(*stage, 3);
    const float before = viruses[1]->GetCurrentSpeed();
    const float cutBefore = viruses[0]->GetCurrentSpeed();
    viruses[0]->ProcessCut({0, 0}, false);
    EXPECT_FLOAT_EQ(stage->score, 7.5f);
    EXPECT_FLOAT_EQ(f.profile().CurrentStageScore, 7.5f);
    // The bonus of one cut reaches viruses already falling, not just those released later.
    EXPECT_FLOAT_EQ(viruses[1]->GetCurrentSpeed(), before + 0.0025f);
    EXPECT_FLOAT_EQ(viruses[2]->GetCurrentSpeed(), before + 0.0025f);
    EXPECT_EQ(viruses[0]->GetCurrentSpeed(), cutBefore) << "the cut virus is already inactive";
    ASSERT_EQ(stage->listBloodObjects.size(), 11u) << "one blood splash and ten bubbles";
    // Entry 0 is the splash, so bubble i is at i + 1. Even ones fly up and to the right, with both
    // parts between 0.5 and 1; odd ones take the opposite quarter.
    for (int i = 0; i < 10; ++i) {
        auto* bubble = stage->listBloodObjects[static_cast<size_t>(i + 1)]->GetComponent<BloodBubble>();
        ASSERT_NE(bubble, nullptr);
        const engine::Vector2 d = bubble->ForceDirection();
        const float lo = i % 2 == 0 ? 0.5f : -1.0f, hi = i % 2 == 0 ? 1.0f : -0.5f;
        EXPECT_TRUE(d.x >= lo && d.x <= hi && d.y >= lo && d.y <= hi) << i << ": " << d.x << "," << d.y;
        EXPECT_EQ(bubble->VirusId(), 1);
    }
    auto* blood = stage->listBloodObjects[0]->GetComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(stage->listBloodObjects[0]->transform().position().z, -1);
    // Somewhere in the middle of the fade. Three seconds later it is over, but the object remains,
    // merely invisible.
    f.RunSeconds(2.5f);
    EXPECT_GT(blood->color().a, 0.05f);
    EXPECT_LT(blood->color().a, 0.95f);
    EXPECT_EQ(blood->color().r, 1) << "the fade keeps the colour";
    f.RunSeconds(3);
    EXPECT_LT(blood->color().a, 1e-3f);
    EXPECT_TRUE(stage->listBloodObjects[0]) << "effects stay until the play is cleared";
}

TEST(Stage, ClearOldDataDestroysWhatThePlayLeft) {
    PlayFixture f;
    f.AddVirus(1, 10);
    auto row = f.AddStage(2, 0, 100, 200, 300, {{1, 5}});
    Stage* stage = StartedStage(f, row);
    SpawnNow(*stage, 2)[0]->ProcessCut({0, 0}, false);
    // Copies the references before the stage empties its lists; without them nothing could show
    // that the objects themselves were destroyed.
    std::vector<engine::Ref<engine::GameObject>> all = stage->listVirusObjects;
    all.insert(all.end(), stage->listBloodObjects.begin(), stage->listBloodObjects.end());
    stage->ClearOldData();
    f.Step();
    EXPECT_EQ(stage->state, StageStatus::None);
    EXPECT_TRUE(stage->listVirusObjects.empty());
    EXPECT_TRUE(stage->listBloodObjects.empty());
    for (auto& ref : all) EXPECT_FALSE(ref);
}

TEST(Stage, VirusIdWithoutRowIsLoggedAndStillCountsTowardTheResult) {
    PlayFixture f;
    f.AddVirus(1, 10, 0, kLight);
    // The row counts two viruses, but id 99 has no entry in the virus table. Both are drawn below,
    // so the order in which they leave the bag does not matter.
    auto row = f.AddStage(2, 0, 10, 20, 30, {{1, 1}, {99, 1}});
    Stage* stage = f.MakeStage();
    f.Step();
    engine::LogCapture log;
    stage->StartStage(row, nullptr);
    stage->Spawn(0);
    stage->Spawn(0);
    EXPECT_EQ(stage->numberSpawn, 2);
    EXPECT_TRUE(stage->listVirusId.empty());
    ASSERT_EQ(PlayFixture::LiveViruses(*stage).size(), 1u);
    bool named = false;
    for (const auto& e : log.entries())
        named |= e.level == engine::LogLevel::Error && e.message.find("virus id 99") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(stage->state, StageStatus::Playing);
    // The id that gave no object already counts as done, so this single cut is the second of two
    // and decides the stage. Had it not been counted, the play could never end.
    PlayFixture::LiveViruses(*stage)[0]->ProcessCut({0, 0}, false);
    EXPECT_EQ(stage->state, StageStatus::Win);
}

TEST(Stage, EndlessRunNeverRunsOutAndEndsAsSuccess) {
    PlayFixture f;
    f.AddVirus(1, 10, 0, kLight);
    f.AddVirus(2, 10, 0, kLight);
    Stage* stage = f.MakeStage();
    f.Step();
    f.profile().playerData->stage_id = 6;
    f.gm().selectedGameMode = GameMode::Endless;
    stage->StartEndlessMode(nullptr, nullptr);
    // An endless run has no row to fill a bag from, so releases must go on for as long as time
    // runs, and with both kinds in the mix.
    f.RunSeconds(40);
    std::map<int, int> byId;
    for (Virus* v : PlayFixture::LiveViruses(*stage)) ++byId[v->data->id];
    EXPECT_GT(stage->numberSpawn, 40);
    EXPECT_GT(byId[1], 0);
    EXPECT_GT(byId[2], 0);
    stage->ForceGameOver();
    // The stage records a loss, as with any forced end, yet the profile moves on from 6 to 7 and
    // the win popup opens. Code that needs the outcome of an endless run cannot go by this state
    // alone.
    EXPECT_EQ(stage->state, StageStatus::Lose);
    EXPECT_EQ(f.profile().GetStageId(), 7) << "the end of an endless run is a success";
    EXPECT_EQ(f.ui().curShowView, ViewType::WIN_POPUP);
}

TEST(Stage, BareStageWithoutSceneReferencesStillPlaysToItsResult) {
    PlayFixture f;
    auto kind = std::make_shared<VirusData>();
    kind->id = 5;
    kind->score = 50;
    VirusDataHelper::Instance()->listVirusData.push_back(kind);  // a row, but no template anywhere
    f.AddStage(2, 5, 10, 20, 30, {{5, 2}});
    auto* stage = engine::GameObject::Create("bare")->AddComponent<Stage>();
    auto* player = engine::GameObject::Create("bare player")->AddComponent<PlayerObject>();
    // The manager's references are set by hand, as no scene does it here. StartGame then takes the
    // usual way in, finding its row through the profile's stage 2.
    f.gm().stage = stage;
    f.gm().playerObject = player;
    f.profile().playerData->stage_id = 2;
    engine::LogCapture log;
    f.Step();
    f.gm().StartGame();
    f.RunSeconds(5);
    EXPECT_EQ(stage->numberSpawn, 2);
    EXPECT_TRUE(log.contains("virus id 5"));
    // Neither virus gets an object, so both count as done with a score of 0 against a pass level
    // of 5.
    EXPECT_EQ(stage->state, StageStatus::Lose) << "nothing could be cut, so the score stays below the pass level";
    EXPECT_EQ(f.gm().GameManagerState, GameState::CompleteStage);
}

TEST(Stage, TutorialMovesOnWhenCutBeforeItIsPinned) {
    PlayFixture f;
    f.AddVirus(1, 10);
    auto row = f.AddStage(1, 0, 10, 20, 30, {{1, 3}});
    Stage* stage = StartedStage(f, row);
    // A few frames: enough for the first tutorial virus to appear, too few for it to sink to y 0,
    // where it would be pinned.
    f.Step(6);
    ASSERT_EQ(stage->numberSpawn, 1);
    Virus* first = PlayFixture::LiveViruses(*stage).back();
    ASSERT_GT(first->transform().position().y, 0) << "still above its pinning height";
    first->ProcessCut({0, 0}, false);
    f.Step();
    EXPECT_EQ(stage->tutorialStepCount, 1);
    // One frame took note of the cut; this one releases the second virus, still at tutorial speed
    // and without the regular interval.
    f.Step();
    EXPECT_EQ(stage->numberSpawn, 2) << "the second tutorial virus follows at once";
    EXPECT_EQ(PlayFixture::LiveViruses(*stage).back()->GetCurrentSpeed(), 0.049999997f);
}

TEST(Stage, EffectsWithoutAVirusAreLoggedAndSkipped) {
    PlayFixture f;
    Stage* stage = f.MakeStage();
    f.Step();
    engine::LogCapture log;
    // Each effect is called without a virus, and must log its own error and add nothing to the
    // list.
    stage->showBlood(nullptr);
    stage->ShowBubbles(nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Stage.showBlood: no virus was given"), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Stage.ShowBubbles: no virus was given"), 1);
    EXPECT_TRUE(stage->listBloodObjects.empty());
}

TEST(Stage, LastVirusThatBringsTheFeverToItsLimitLosesWhateverTheScore) {
    for (const float temp : {39.0f, 38.9f}) {
        PlayFixture f;
        f.AddVirus(1, 50, 0, kLight);
        auto row = f.AddStage(4, 10, 10, 20, 30, {{1, 2}});
        Stage* stage = StartedStage(f, row, 4);
        auto viruses = SpawnNow(*stage, 2);
        ASSERT_EQ(viruses.size(), 2u);
        viruses[0]->ProcessCut({0, 0}, false);  // 50 points: three stars' worth
        // The character has taken the last virus's damage before it reports it.
        f.profile().CurrentStagePlayerTemp = temp;
        stage->SubmitCollideDestroyer(viruses[1]);
        const bool lost = temp >= 39.0f;
        EXPECT_EQ(stage->state, lost ? StageStatus::Lose : StageStatus::Win) << "temperature " << temp;
        // The 50 points would earn three stars against a top level of 30, but a loss by fever
        // leaves none.
        EXPECT_EQ(f.profile().EarnedStar, lost ? 0 : 3);
        EXPECT_EQ(f.profile().GetStageId(), lost ? 4 : 5);
    }
}

TEST(Stage, StageNumbersBelowOneFallAtTheFirstStagesSpeed) {
    PlayFixture f;
    f.AddVirus(1, 10, 0, kLight);
    Stage* stage = StartedStage(f, f.AddStage(1, 0, 10, 20, 30, {{1, 3}}));
    const float first = stage->speedCurrentStage;
    // The speed grows with the stage number minus one. For INT_MIN that subtraction would overflow
    // an int, so the number has to be raised to 1 before it is used.
    for (int id : {0, -5, INT_MIN}) {
        stage->StartStage(f.AddStage(id, 0, 10, 20, 30, {{1, 3}}), nullptr);
        EXPECT_EQ(stage->speedCurrentStage, first) << "stage " << id;
    }
}

TEST(Stage, TheFunnelHearsHowEachPlayEndedAndWhyALossWasOne) {
    struct Case {
        const char* how;
        const char* result;
        const char* cause;
    };
    for (const Case c : {Case{"fever", "lose", "fever"}, Case{"score", "lose", "score"},
                         Case{"game over", "lose", "game_over_virus"}, Case{"win", "win", ""}}) {
        SCOPED_TRACE(c.how);
        PlayFixture f;
        testing_support::TempFolder outbox;
        // Guards `sent`, which the send callback fills and the test reads. The callback holds
        // references to both, so they are declared before the service and outlive it.
        std::mutex mutex;
        std::vector<nlohmann::json> sent;
        platform::EventOutboxOptions options;
        options.folder = outbox.path();
        auto service = std::make_shared<platform::ServiceAnalytics>(
            options,
            [&](const std::string& body, std::function<void(int)> done) {
                const nlohmann::json batch = nlohmann::json::parse(body);
                std::lock_guard lock(mutex);
                for (const auto& e : batch["events"]) sent.push_back(e);
                // Answers every batch with success, so the outbox can regard its events as sent
                // and the wait below can end.
                done(200);
            },
            platform::ServiceEventContext{"d", "s", {}, {}, {}});
        AnalyticManager::Instance()->serviceAnalytics = service;
        f.AddVirus(1, 10, 0, kLight);
        // One virus worth 10. The win cuts it and passes the level of 5; in the "score" case it is
        // reported at the floor, leaving 0 against 15.
        auto row = f.AddStage(2, std::string(c.how) == "score" ? 15 : 5, 10, 20, 30, {{1, 1}});
        Stage* stage = StartedStage(f, row, 2);
        f.gm().GameManagerState = GameState::Playing;
        const std::string how = c.how;
        if (how == "fever") {
            f.profile().CurrentStagePlayerTemp = 39;
            f.Step();
        } else if (how == "game over") {
            stage->ForceGameOver();
        } else {
            auto viruses = SpawnNow(*stage, 1);
            ASSERT_EQ(viruses.size(), 1u);
            if (how == "win")
                viruses[0]->ProcessCut({0, 0}, false);
            else
                stage->SubmitCollideDestroyer(viruses[0]);
        }
        // Events leave through the outbox and not at the moment they are logged, so the list is
        // complete only after this wait.
        ASSERT_TRUE(service->outbox().WaitUntilSent(10));
        // The manager outlives the loop's round, so its reference is dropped here. The local
        // pointer then holds the last one the test handed out, and the next round starts with its
        // own service.
        AnalyticManager::Instance()->serviceAnalytics.reset();
        std::lock_guard lock(mutex);
        // A win also sends the table's "level_up"; the funnel's end comes once.
        std::vector<nlohmann::json> ends;
        for (const auto& e : sent)
            if (e["name"] == "funnel_stage_end") ends.push_back(e["params"]);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0]["result"], c.result);
        // A win carries an empty cause; the three losses each name a different one.
        EXPECT_EQ(ends[0]["cause"], c.cause);
        EXPECT_EQ(ends[0]["stage"], 2);
        EXPECT_EQ(ends[0]["mode"], "normal");
    }
}
