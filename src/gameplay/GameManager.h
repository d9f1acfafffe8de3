#pragma once
// The one object that knows whether the game is being played, paused or ended,
// and in which mode. Menus start plays through it; the stage reports the end of
// a play to it, and it then advances the player's stage, opens the result
// popups, sends the level-up event and paces interstitials.
#include "data/GameTypes.h"
#include "data/StageData.h"
#include "engine/core/Object.h"
#include "frame/SingletonBehavior.h"
#include "profile/StageRecords.h"

namespace CustomUtils {
class TimerCounter;
}

namespace Quellora {

class Stage;
class PlayerObject;

class GameManager : public CustomUtils::SingletonBehavior<GameManager> {
public:
    engine::Ref<Stage> stage;
    engine::Ref<PlayerObject> playerObject;
    // World height at and above which the blade does not follow the finger.
    float curLimitCutting = 0;
    GameState GameManagerState = GameState::None;
    bool isPlayingTutorial = false;
    GameMode selectedGameMode = GameMode::Normal;
    // The best score as the last finished play left it (recorded, with a won stage's stars,
    // the moment the result was decided).
    ScoreRecord lastRecord;

    void Awake() override;
    void Start() override;
    // The funnel's last word: the stage the player stops at.
    void OnApplicationQuit() override;

    // Starts the stage numbered by the profile's stage_id.
    void StartGame();
    void StartGameEndlessMode();
    void Retry();
    void PauseGame();
    void ResumeGame();
    // Removes what the last play left on screen.
    void ClearOldData();
    // Ends the current play; called by the stage only.
    void SubmitCompleteStage(bool isWin);
    // Hides the character and the cutting line on the way to the main menu.
    void BackToMainMenuEvent();

    // Read-only views of the interstitial cadence (tests, debug panels).
    bool IsReadyToShowAds() const { return isReadyToShowAds; }
    bool IsCallScheduleShowAds() const { return isCallScheduleShowAds; }
    CustomUtils::TimerCounter* TimeCounterShowAds() const;

private:
    void lookUpSceneReferences();
    // Hands the row to the character and the stage's starter; logs when either is missing.
    void startPlay(const char* caller, StageDataRef row, void (Stage::*start)(StageDataRef, PlayerObject*));
    void scheduleToShowAds();
    void recordResult(bool isWin);

    engine::Ref<CustomUtils::TimerCounter> timeCounterShowAds;
    bool isReadyToShowAds = false;
    bool isCallScheduleShowAds = false;
};

}  // namespace Quellora
