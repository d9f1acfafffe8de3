/*
 * Plays whole sessions through the game manager and follows each result into the profile, the
 * popups, the analytics events and the interstitial ads. The bench supplies a stage, a character
 * and twelve stage rows, and the tests mostly report results directly with SubmitCompleteStage
 * instead of cutting viruses. A success advances the profile's stage, may send a level-up and may
 * show an ad, while a loss leaves the stage as it was. Popups stay open until closed, so tests
 * that play several stages close them in between. The ad tests also depend on how much scaled game
 * time passes between wins.
 */
#include "gameplay/GameManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "common/PlayFixture.h"
#include "data/GlobalConfigs.h"
#include "engine/time/Time.h"
#include "gameplay/GameplayScreens.h"
#include "services/AnalyticManager.h"

using namespace Quellora;
using testing_support::PlayFixture;

namespace {

struct SessionBench {
    PlayFixture f;
    Stage* stage = nullptr;
    PlayerObject* player = nullptr;

    // The launch stage goes into the fixture before anything starts, because the manager looks at
    // it once at launch to decide whether the ad countdown begins. Rows exist for stages 1 to 12,
    // each with three viruses of kind 1 and a pass level of 10.
    explicit SessionBench(int stageAtLaunch = 1) : f(12345, stageAtLaunch) {
        stage = f.MakeStage();
        player = f.MakePlayer();
        f.AddVirus(1, 10, 0, {.body = false, .pieces = 0, .effects = false});
        for (int id = 1; id <= 12; ++id) f.AddStage(id, 10, 20, 30, 40, {{1, 3}});
        f.Step();
    }
    // Plays the profile's stage and wins it at once.
    void Win() {
        f.gm().StartGame();
        f.gm().SubmitCompleteStage(true);
        CloseAll();
    }
    // Closing one dialog can open the next from the queue, hence the loop. The cap of five keeps a
    // dialog that reopens itself from hanging the test.
    void CloseAll() {
        for (int i = 0; i < 5 && f.ui().isShowingDialog; ++i) f.ui().CloseDialog();
    }
    int LevelUps() {
        // Counts over the whole session, so a test can tell a repeated event from a single one.
        int n = 0;
        for (const auto& e : AnalyticManager::Instance()->sentEvents()) n += e.name == AnalyticManager::Event_level_up;
        return n;
    }
};

// Records, in order, what a play asks of the screens.
struct RecordingScreens final : GameplayScreens {
    std::vector<std::string> asked;
    void UpdateGamePlayUI() override { asked.push_back("hud"); }
    void ShowTutorialAtPosition(bool isShow, engine::Vector2) override { asked.push_back(isShow ? "hand" : "no hand"); }
    void ShowWinPopup() override { asked.push_back("win"); }
    void ShowLosePopup() override { asked.push_back("lose"); }
    void ShowRatingPopup() override { asked.push_back("rating"); }
};

}  // namespace

TEST(GameManager, TalksToWhicheverScreensAreConnectedAndPlaysOnWithoutAny) {
    SessionBench b;
    RecordingScreens screens;
    // The manager gets a function that returns the screens, not the object itself. The lambda
    // refers to a local, so it has to be disconnected before this test returns.
    GameplayScreens::Connect([&screens] { return &screens; });
    b.f.profile().playerData->stage_id = GlobalConfigs::StageToShowRating;
    b.f.gm().StartGame();
    b.f.gm().SubmitCompleteStage(true);
    b.f.gm().StartGame();
    b.f.gm().SubmitCompleteStage(false);
    // The first play is won at the rating stage, so the rating comes before the win popup. The
    // second is lost one stage later, which gives just the HUD refresh and the lose popup.
    EXPECT_EQ(screens.asked, (std::vector<std::string>{"hud", "rating", "win", "hud", "lose"}));
    GameplayScreens::Connect(nullptr);
    b.f.gm().StartGame();
    b.f.gm().SubmitCompleteStage(true);
    EXPECT_EQ(screens.asked.size(), 5u);
    // Two wins add one each and the loss between them adds nothing. The second win counts although
    // no screens were connected.
    EXPECT_EQ(b.f.profile().GetStageId(), GlobalConfigs::StageToShowRating + 2) << "the play still ends and advances";
    EXPECT_FALSE(b.f.ui().isShowingDialog) << "the scene's own screens were never asked";
    EXPECT_EQ(b.f.ui().curShowView, ViewType::MAIN_MENU);
}

TEST(GameManager, StartsReadyAtSixtyFramesASecond) {
    SessionBench b;
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Ready);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(b.f.gm().IsReadyToShowAds());
    EXPECT_FALSE(b.f.gm().IsCallScheduleShowAds()) << "stage 1 does not schedule at launch";
}

TEST(GameManager, StartGameStartsTheProfilesStageAndRetryReplaysIt) {
    SessionBench b;
    b.f.profile().playerData->stage_id = 4;
    b.f.gm().StartGame();
    EXPECT_EQ(b.f.gm().selectedGameMode, GameMode::Normal);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Playing);
    EXPECT_EQ(b.stage->state, StageStatus::Playing);
    EXPECT_EQ(b.stage->stageData->stage_id, 4);
    EXPECT_EQ(b.stage->playerObject.get(), b.player);
    EXPECT_EQ(b.player->stageObject.get(), b.stage);
    EXPECT_EQ(b.f.profile().CurrentStagePlayerTemp, 37);
    // The result has to be reported before Retry, which then starts the same row again because a
    // loss leaves stage_id at 4.
    b.f.gm().SubmitCompleteStage(false);
    b.f.gm().Retry();
    EXPECT_EQ(b.stage->stageData->stage_id, 4) << "a loss does not change the stage";

    b.f.gm().StartGameEndlessMode();
    EXPECT_EQ(b.f.gm().selectedGameMode, GameMode::Endless);
    EXPECT_EQ(b.stage->selectedGameMode, GameMode::Endless);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Playing);
}

TEST(GameManager, StageWithoutARowStartsNothingButStillPlays) {
    SessionBench b;
    // With an empty table the stage lookup finds no row. The manager's state still turns to
    // Playing, while the stage stays at None and the character stays hidden.
    StageDataHelper::Instance()->listData.clear();
    b.f.gm().StartGame();
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Playing);
    EXPECT_EQ(b.stage->state, StageStatus::None);
    EXPECT_FALSE(b.player->meshRenderer->enabled());
}

TEST(GameManager, PauseStopsTimeAndResumeRestoresOnlyAStoppedClock) {
    SessionBench b;
    b.f.gm().PauseGame();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Pause);
    b.f.gm().ResumeGame();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Playing);
    // Resume sets the clock to 1 when it stands at 0. A slowed clock of 0.5 is not stopped and
    // must keep its value.
    engine::Time::setTimeScale(0.5f);
    b.f.gm().ResumeGame();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST(GameManager, FirstWinOfAFreshInstallRaisesAndSavesTheStage) {
    SessionBench b;
    ASSERT_EQ(b.f.profile().SavedCurrentPlayerStage(), 0);
    b.f.gm().StartGame();
    b.f.gm().SubmitCompleteStage(true);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::CompleteStage);
    const auto& events = AnalyticManager::Instance()->sentEvents();
    ASSERT_EQ(b.LevelUps(), 1);
    const AnalyticEvent& e = events.back();
    ASSERT_EQ(e.params.size(), 1u);
    EXPECT_EQ(e.params[0].first, "value");
    // The event carries 0, the saved stage from before this win, and the saved stage is 1
    // afterwards.
    EXPECT_EQ(std::get<int>(e.params[0].second), 0);
    EXPECT_EQ(b.f.profile().SavedCurrentPlayerStage(), 1);
    EXPECT_EQ(b.f.profile().GetStageId(), 2);
    // Loading again replaces the values in memory, so a stage of 2 can now come only from what the
    // win wrote to the file.
    b.f.profile().LoadProfile();
    EXPECT_EQ(b.f.profile().GetStageId(), 2) << "saved to the file";
    EXPECT_EQ(b.f.ui().curShowView, ViewType::WIN_POPUP);
    EXPECT_FALSE(b.stage->limitCuttingObject->activeSelf());
    EXPECT_FALSE(b.player->IsAllowToMove());
    EXPECT_TRUE(b.player->meshRenderer->enabled()) << "a winner stays on screen";
    EXPECT_EQ(b.f.interstitial().shows, 0);
    // Replaying a stage already reported sends no second level-up.
    b.CloseAll();
    // Going back to stage 1 does not beat the saved stage of 1, so winning it again must not count
    // as a level-up.
    b.f.profile().playerData->stage_id = 1;
    b.Win();
    EXPECT_EQ(b.LevelUps(), 1);
}

TEST(GameManager, LossShowsTheLosePopupHidesTheCharacterAndKeepsTheStage) {
    SessionBench b;
    b.f.profile().playerData->stage_id = 5;
    b.f.gm().StartGame();
    b.f.gm().SubmitCompleteStage(false);
    EXPECT_EQ(b.f.ui().curShowView, ViewType::LOSE_POPUP);
    EXPECT_FALSE(b.player->meshRenderer->enabled());
    EXPECT_EQ(b.f.profile().GetStageId(), 5);
    EXPECT_EQ(b.LevelUps(), 0);
    EXPECT_FALSE(b.stage->limitCuttingObject->activeSelf());
}

TEST(GameManager, EndOfAnEndlessRunIsASuccess) {
    SessionBench b;
    b.f.profile().playerData->stage_id = 6;
    b.f.gm().StartGameEndlessMode();
    // The result handed in is false, yet in endless mode the manager treats the end as a success:
    // stage 6 becomes 7, the level-up is sent and the win popup opens.
    b.f.gm().SubmitCompleteStage(false);
    EXPECT_EQ(b.f.profile().GetStageId(), 7);
    EXPECT_EQ(b.f.ui().curShowView, ViewType::WIN_POPUP);
    EXPECT_EQ(b.LevelUps(), 1);
    EXPECT_EQ(b.f.interstitial().shows, 1) << "stage 6 is past the interstitial threshold";
}

TEST(GameManager, WinningStageThreeAsksForTheRatingBeforeTheWinPopup) {
    SessionBench b;
    b.f.profile().playerData->stage_id = 3;
    b.f.gm().StartGame();
    b.f.gm().SubmitCompleteStage(true);
    EXPECT_EQ(b.f.ui().curShowView, ViewType::RATING);
    // Just one dialog shows at a time. The win popup waits in the queue and opens when the rating
    // is closed.
    ASSERT_EQ(b.f.ui().queuePopup.size(), 1u);
    EXPECT_EQ(b.f.ui().queuePopup[0], ViewType::WIN_POPUP);
    b.f.ui().CloseDialog();
    EXPECT_EQ(b.f.ui().curShowView, ViewType::WIN_POPUP);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::CompleteStage) << "not resumed between the two";
    b.f.ui().CloseDialog();
    // Closing the last dialog resumes the game. Had it resumed between the two, play would run on
    // behind the win popup.
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Playing);
    // Stage 4 asks for no rating.
    b.f.gm().StartGame();
    b.f.gm().SubmitCompleteStage(true);
    EXPECT_EQ(b.f.ui().curShowView, ViewType::WIN_POPUP);
}

TEST(GameManager, InterstitialsStartAtStageThreeAndWaitSixtyGameSecondsAfterClosing) {
    SessionBench b;
    b.Win();
    b.Win();
    EXPECT_EQ(b.f.interstitial().shows, 0) << "stages 1 and 2 show none";
    EXPECT_FALSE(b.f.gm().IsCallScheduleShowAds());
    // Two things must hold for an ad: the stage won is 3 or later, and the ready flag is set. The
    // flag has been true since launch, so the first stage that qualifies shows one at once and
    // clears it.
    b.Win();  // stage 3: readiness was true since launch
    EXPECT_EQ(b.f.interstitial().shows, 1);
    EXPECT_TRUE(b.f.gm().IsCallScheduleShowAds());
    EXPECT_FALSE(b.f.gm().IsReadyToShowAds());
    b.f.RunSeconds(50);
    // Closing the ad starts the 60 seconds again, so the 50 already run are lost. From here the
    // count goes 30, then nothing during the pause, then 59, then 60.5, which is when the flag
    // turns true.
    b.f.CloseInterstitial();  // the countdown started by this win restarts now
    b.f.RunSeconds(30);
    EXPECT_FALSE(b.f.gm().IsReadyToShowAds()) << "60 s from the close, not from the win";
    b.Win();
    EXPECT_EQ(b.f.interstitial().shows, 1);
    // The countdown runs on scaled time, so 100 seconds at scale 0 add nothing to the 30 already
    // counted.
    engine::Time::setTimeScale(0);
    b.f.RunSeconds(100);
    EXPECT_FALSE(b.f.gm().IsReadyToShowAds()) << "paused time does not count";
    engine::Time::setTimeScale(1);
    b.f.RunSeconds(29);
    EXPECT_FALSE(b.f.gm().IsReadyToShowAds());
    b.f.RunSeconds(1.5f);
    EXPECT_TRUE(b.f.gm().IsReadyToShowAds());
    b.Win();
    EXPECT_EQ(b.f.interstitial().shows, 2);
}

TEST(GameManager, LaunchPastStageTwoStartsTheCountdownAtOnce) {
    // A launch at stage 3 has the countdown running from the start, without waiting for a win to
    // schedule it. The running countdown does not clear the ready flag.
    SessionBench b(3);
    EXPECT_TRUE(b.f.gm().IsCallScheduleShowAds());
    EXPECT_EQ(b.f.gm().TimeCounterShowAds()->CurrentState(), CustomUtils::TimerCounter::CounterState::RUN);
    EXPECT_TRUE(b.f.gm().IsReadyToShowAds()) << "the first success may still show one at once";
    b.Win();
    EXPECT_EQ(b.f.interstitial().shows, 1);
}

TEST(GameManager, AnInterstitialThatIsNotLoadedYetIsShownAtTheNextStageEndInstead) {
    SessionBench b;
    b.f.profile().playerData->stage_id = 3;
    // Makes the ad service refuse the show. The flag is cleared by a show that happened, not by
    // one that was asked for.
    b.f.interstitial().loaded = false;
    engine::LogCapture log;
    b.Win();  // schedules the countdown, then finds nothing to show
    EXPECT_EQ(log.count(engine::LogLevel::Error, ">>>ShowInterstitial is not ready ..."), 1);
    EXPECT_TRUE(b.f.gm().IsReadyToShowAds()) << "a refused show keeps the turn";
    b.f.interstitial().RaiseLoaded();
    b.f.RunSeconds(5);
    b.Win();
    EXPECT_EQ(b.f.interstitial().shows, 1);
    EXPECT_FALSE(b.f.gm().IsReadyToShowAds());

    // Refused again once the countdown after a close has run out: still not the end of
    // interstitials for the run (nothing else restarts the countdown).
    b.f.CloseInterstitial();
    // One second more than the 60 the countdown needs, so the flag is set again before the next
    // refusal.
    b.f.RunSeconds(61);
    ASSERT_TRUE(b.f.gm().IsReadyToShowAds());
    b.f.interstitial().loaded = false;
    b.Win();
    EXPECT_EQ(b.f.interstitial().shows, 1);
    b.f.interstitial().RaiseLoaded();
    b.Win();
    EXPECT_EQ(b.f.interstitial().shows, 2);
}

TEST(GameManager, BackToTheMenuHidesTheCharacterAndTheCuttingLine) {
    SessionBench b;
    b.f.gm().StartGame();
    ASSERT_TRUE(b.stage->limitCuttingObject->activeSelf());
    b.f.ui().ShowMainMenu();
    EXPECT_FALSE(b.player->meshRenderer->enabled());
    EXPECT_FALSE(b.stage->limitCuttingObject->activeSelf());
    // Puts a virus into the stage after the return to the menu, so that clearing has something to
    // remove.
    b.stage->Spawn(0);
    b.f.gm().ClearOldData();
    EXPECT_EQ(b.stage->state, StageStatus::None);
    EXPECT_TRUE(b.stage->listVirusObjects.empty());
    EXPECT_FALSE(b.player->IsAllowToMove());
}

TEST(GameManager, AWinAtTheTopOfTheStageRangeStaysThere) {
    // Adding one to INT_MAX would overflow, so the win has to leave the number where it is. A
    // stage number beyond the table plays the last row, which is 12 here.
    SessionBench b(INT_MAX);
    b.Win();
    EXPECT_EQ(b.f.profile().GetStageId(), INT_MAX);
    b.Win();
    EXPECT_EQ(b.f.profile().GetStageId(), INT_MAX) << "and plays the last row again";
    EXPECT_EQ(b.stage->stageData->stage_id, 12);
}
