/*
 * Carries a play from its start to its stored result. Both start methods set the mode, fill in the
 * scene's stage and character and let startPlay hand them to each other; the stage later calls
 * SubmitCompleteStage, which records, reports, opens the popups and then tells both to stop. The
 * profile holds the stage number, and it moves on only after the result has been recorded and
 * reported under the old one. Interstitials are paced by a ready flag that the countdown raises
 * and an ad request lowers.
 */
#include "gameplay/GameManager.h"

#include <climits>
#include <cmath>

#include "data/FunnelEvents.h"
#include "data/GlobalConfigs.h"
#include "data/StageDataHelper.h"
#include "engine/core/Application.h"
#include "engine/time/Time.h"
#include "frame/TimerCounter.h"
#include "gameplay/GameplayScreens.h"
#include "gameplay/PlayerObject.h"
#include "gameplay/Stage.h"
#include "profile/PlayerProfileHelper.h"
#include "services/AnalyticManager.h"
#include "services/NewAdsManager.h"

namespace Quellora {

CustomUtils::TimerCounter* GameManager::TimeCounterShowAds() const { return timeCounterShowAds.get(); }

// The object outlives scene loads while the stage and character may not, which is why
// lookUpSceneReferences runs at every start.
void GameManager::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void GameManager::Start() {
    engine::Application::setTargetFrameRate(60);
    timeCounterShowAds = GetComponent<CustomUtils::TimerCounter>();
    if (!timeCounterShowAds) {
        // The scene should carry one; without it the cadence still has to count.
        engine::Log::Error("GameManager: no TimerCounter on its object; one is added");
        timeCounterShowAds = gameObject().AddComponent<CustomUtils::TimerCounter>();
    }
    // Ready from the outset, so the first eligible stage end need not wait for a countdown;
    // scheduling below does not lower the flag.
    isReadyToShowAds = true;
    if (PlayerProfileHelper::Instance()->GetStageId() > GlobalConfigs::StageToShowInsterstital) scheduleToShowAds();
    GameManagerState = GameState::Ready;
}

void GameManager::scheduleToShowAds() {
    engine::Log::Info(">>>ShowIntersitials - scheduleToShowAds called ");
    isCallScheduleShowAds = true;
    if (!timeCounterShowAds) {
        engine::Log::Error("GameManager: scheduleToShowAds before the timer was taken");
        return;
    }
    timeCounterShowAds->StopTimer();
    // The callback may outlive this object, so it holds a Ref and tests it instead of capturing a
    // bare pointer.
    engine::Ref<GameManager> self(this);
    timeCounterShowAds->StartTimer(GlobalConfigs::TimeScheduleToShowInterstital, [self] {
        if (!self) return;
        engine::Log::Info(">>>ShowIntersitials - scheduleToShowAds - isReadyToShowAds = true");
        self->isReadyToShowAds = true;
    });
}

void GameManager::lookUpSceneReferences() {
    if (!stage) stage = engine::FindObjectOfType<Stage>();
    if (!playerObject) playerObject = engine::FindObjectOfType<PlayerObject>();
}

namespace {
const char* modeName(GameMode mode) { return mode == GameMode::Endless ? "endless" : "normal"; }
}  // namespace

void GameManager::StartGame() {
    selectedGameMode = GameMode::Normal;
    lookUpSceneReferences();
    const int stageId = PlayerProfileHelper::Instance()->GetStageId();
    StageDataRef row = StageDataHelper::Instance()->GetStageData(stageId);
    if (row) startPlay("StartGame", row, &Stage::StartStage);
    GameManagerState = GameState::Playing;
    AnalyticManager::Instance()->LogFunnelEvent(
        FunnelEvents::kStageStart, {{"stage", stageId}, {"mode", std::string(modeName(selectedGameMode))}});
}

void GameManager::StartGameEndlessMode() {
    selectedGameMode = GameMode::Endless;
    lookUpSceneReferences();
    // The row is null because neither StartEndlessMode nor the character reads it.
    startPlay("StartGameEndlessMode", nullptr, &Stage::StartEndlessMode);
    GameManagerState = GameState::Playing;
    AnalyticManager::Instance()->LogFunnelEvent(
        FunnelEvents::kStageStart,
        {{"stage", PlayerProfileHelper::Instance()->GetStageId()}, {"mode", std::string(modeName(selectedGameMode))}});
}

void GameManager::OnApplicationQuit() {
    const bool inPlay = GameManagerState == GameState::Playing || GameManagerState == GameState::Pause;
    AnalyticManager::Instance()->LogFunnelEvent(
        FunnelEvents::kQuit, {{"stage", PlayerProfileHelper::Instance()->GetStageId()}, {"in_play", inPlay ? 1 : 0}});
}

// The starter comes in as a member pointer so both modes share one path. The character is told its
// stage first, then the starter resets the score, and the HUD is refreshed last so that it can
// show the new play's values.
void GameManager::startPlay(const char* caller, StageDataRef row, void (Stage::*start)(StageDataRef, PlayerObject*)) {
    if (!stage || !playerObject) {
        engine::Log::Error(std::string("GameManager.") + caller + ": no Stage or PlayerObject in the loaded scenes");
        return;
    }
    playerObject->StartNewStage(row, stage.get());
    (stage.get()->*start)(row, playerObject.get());
    if (GameplayScreens* screens = GameplayScreens::Find()) screens->UpdateGamePlayUI();
}

// The profile's number does not move on a lost normal stage, so a retry after such a loss plays
// the same stage again.
void GameManager::Retry() { StartGame(); }

void GameManager::PauseGame() {
    // Zero scale makes the frame time zero, so the release timer stands still although
    // Stage::Update goes on running.
    engine::Time::setTimeScale(0);
    GameManagerState = GameState::Pause;
}

void GameManager::ResumeGame() {
    // Only a full stop is undone; any other scale in force is left as it is.
    if (engine::Time::timeScale() == 0) engine::Time::setTimeScale(1);
    GameManagerState = GameState::Playing;
}

void GameManager::ClearOldData() {
    if (stage) stage->ClearOldData();
    if (playerObject) playerObject->CompleteStage();
}

void GameManager::BackToMainMenuEvent() {
    if (playerObject) playerObject->ShowPlayerSprite(false);
    if (stage) stage->CompleteStage();
}

// Must run before the stage number advances, since the record is filed under GetStageId. An
// endless run keeps a best score of its own and no stars; a lost stage can still set a best score.
void GameManager::recordResult(bool isWin) {
    // Kept before anything else can happen (a rating prompt, an ad, the app closed under
    // them): the popups only show what is already stored.
    auto* profile = PlayerProfileHelper::Instance();
    // Truncation drops the fraction: 12.9 is recorded as 12.
    const int score = static_cast<int>(std::trunc(profile->CurrentStageScore));
    if (selectedGameMode == GameMode::Endless) {
        lastRecord = RecordBestEndlessScore(score);
        return;
    }
    const int played = profile->GetStageId();
    if (isWin) RecordStars(played, profile->EarnedStar);
    lastRecord = RecordBestScore(played, score);
}

void GameManager::SubmitCompleteStage(bool isWin) {
    GameManagerState = GameState::CompleteStage;
    recordResult(isWin);
    auto* profile = PlayerProfileHelper::Instance();
    AnalyticManager::Instance()->LogFunnelEvent(
        FunnelEvents::kStageEnd,
        {{"stage", profile->GetStageId()},
         {"mode", std::string(modeName(selectedGameMode))},
         {"result", std::string(isWin ? "win" : "lose")},
         {"score", static_cast<int>(profile->CurrentStageScore)},
         {"stars", isWin ? profile->EarnedStar : 0},
         {"temperature", profile->CurrentStagePlayerTemp},
         {"cause", isWin || !stage ? std::string() : std::string(LoseCauseName(stage->loseCause))}});
    // An endless run ends through Stage::lose with isWin false, and this test sends it down the
    // winning branch all the same.
    if (selectedGameMode == GameMode::Endless || isWin) {
        const int s = profile->GetStageId();
        // Start arms the countdown only for players already past the threshold; this catches the
        // one who passes it during the session. With a threshold of 3, stage 3 brings no ad and
        // stage 4 is the first that can.
        if (!isCallScheduleShowAds && s > GlobalConfigs::StageToShowInsterstital) scheduleToShowAds();
        if (s > GlobalConfigs::StageToShowInsterstital && isReadyToShowAds) {
            engine::Log::Info("ShowIntersitials - isReadyToShowAds ");
            isReadyToShowAds = false;
            engine::Ref<GameManager> self(this);
            // Refused (none loaded yet): stay ready for the next stage end; nothing else would
            // ever restart the countdown, and the run would see no interstitial again.
            if (!NewAdsManager::Instance()->ShowInterstitial([self] {
                    if (self) self->scheduleToShowAds();
                }))
                isReadyToShowAds = true;
        }
        if (s != profile->SavedCurrentPlayerStage()) {
            AnalyticManager::Instance()->LogEvent(AnalyticManager::Event_level_up,
                                                  {{"value", AnalyticValue(profile->SavedCurrentPlayerStage())}});
            profile->setSavedCurrentPlayerStage(s);
        }
        // The number has not advanced yet, so this compares the stage just played.
        if (profile->GetStageId() == GlobalConfigs::StageToShowRating) {
            if (GameplayScreens* screens = GameplayScreens::Find()) screens->ShowRatingPopup();
        }
        // A saved number at the top of the range stays there (it plays the last row).
        profile->SetStageId(s < INT_MAX ? s + 1 : s);
        if (GameplayScreens* screens = GameplayScreens::Find()) screens->ShowWinPopup();
        if (playerObject) playerObject->PlayWinEffect();
    } else {
        if (GameplayScreens* screens = GameplayScreens::Find()) screens->ShowLosePopup();
        if (playerObject) playerObject->ShowPlayerSprite(false);
    }
    // Called after the stage has set its own end state, which its CompleteStage tests to decide
    // whether a tutorial hint comes down.
    if (stage) stage->CompleteStage();
    if (playerObject) playerObject->CompleteStage();
    if (!stage || !playerObject)
        engine::Log::Error("GameManager.SubmitCompleteStage: the Stage or the PlayerObject is gone");
}

}  // namespace Quellora
