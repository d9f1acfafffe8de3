/*
 * Watches the screens and the running stage by polling, and logs only what changed since the last
 * frame. Update first makes sure a view manager exists, then compares the screen, the play and the
 * skin with the values remembered in the members. The two log methods use screens_ unchecked, so
 * they must run only after screens() has returned a manager.
 */
#include "app/WindowFlow.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/ScreenKeys.h"
#include "screens/SplashView.h"
#include "screens/UIManager.h"

namespace Quellora::app {

UIManager* WindowFlow::screens() {
    // The search repeats on each call until a manager turns up; the splash is looked for only at
    // that moment.
    if (!screens_) {
        screens_ = engine::FindObjectOfType<UIManager>();
        if (screens_) splash_ = engine::FindObjectOfType<SplashView>();
    }
    return screens_.get();
}

void WindowFlow::Update() {
    if (!screens()) return;
    logScreen();
    logPlay();
    const int skin = PlayerProfileHelper::Instance()->CurrentSelectedSkin();
    // skin_ starts at -1, so the first skin read is remembered without being logged as a change.
    if (skin_ >= 0 && skin != skin_) engine::Log::Info("Skin: " + std::to_string(skin) + " put on");
    skin_ = skin;
}

void WindowFlow::logScreen() {
    // The splash covers the menu until it hands over; until then it is the screen seen.
    const SplashView* view = splash_.get();
    const bool splash = view && view->gameObject().activeInHierarchy();
    const std::string name = splash ? ViewTypeName(ViewType::SPLASH) : ViewTypeName(screens_->curShowView);
    if (name == screen_) return;
    screen_ = name;
    engine::Log::Info("Screen: " + name);
}

void WindowFlow::logPlay() {
    auto* gm = GameManager::Instance();
    Stage* stage = gm->stage.get();
    if (!stage) return;
    if (stage->state == StageStatus::Playing && gm->GameManagerState != GameState::CompleteStage) {
        // resultLogged_ doubles as "no stage is open". The first playing frame clears it and logs
        // the start once; resetting lastScore_ then lets a score of 0 be logged. Scores of 0, 0
        // and 10 over three frames give two lines.
        if (resultLogged_) {
            resultLogged_ = false;
            lastScore_ = -1;
            engine::Log::Info(gm->selectedGameMode == GameMode::Endless
                                  ? std::string("Play: endless")
                                  : "Play: stage " + std::to_string(PlayerProfileHelper::Instance()->GetStageId()));
        }
        const int score = static_cast<int>(std::trunc(PlayerProfileHelper::Instance()->CurrentStageScore));
        if (score != lastScore_) engine::Log::Info("Play: score " + std::to_string(score));
        lastScore_ = score;
        return;
    }
    // The stage object can remain after its result was told, so later frames stop here.
    if (resultLogged_) return;
    if (gm->GameManagerState != GameState::CompleteStage) {
        // Left for the menu from the pause popup: no result to tell.
        if (screens_->curShowView == ViewType::MAIN_MENU) resultLogged_ = true;
        return;
    }
    resultLogged_ = true;
    const bool won = stage->state == StageStatus::Win;
    engine::Log::Info(
        "Play: " + (won ? "won with " + std::to_string(stage->EarnStar) + " star(s)" : std::string("lost")) +
        ", score " + std::to_string(static_cast<int>(stage->score)));
}

void WindowFlow::OnApplicationPause(bool paused) {
    // The order matters: PauseRunningStage is called only on leaving and with a manager present,
    // and the line is logged only if it returns true.
    if (paused && screens() && PauseRunningStage()) engine::Log::Info("Play: paused while away");
}

void WindowFlow::Back() {
    if (screens()) PressBackKey();
}

}  // namespace Quellora::app
