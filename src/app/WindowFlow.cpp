/*
 * Turns the state of the screens and the stage into log lines by polling: each Update() compares
 * what it sees with what was last logged, and writes only on a change. Everything goes through
 * screens() first, so nothing happens until a view manager exists; the log helpers use screens_
 * directly and must be called after that check.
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
#include "screens/SwipeHint.h"
#include "screens/TutorialComponent.h"
#include "screens/UIManager.h"

namespace Quellora::app {

UIManager* WindowFlow::screens() {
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
    logFeedback();
    const int skin = PlayerProfileHelper::Instance()->CurrentSelectedSkin();
    // The first skin seen is only remembered, as skin_ starts at -1; later changes are logged.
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

// resultLogged_ is the latch between plays: true while no play is open, so a stage found running
// logs its start and clears it, and the result sets it again. That gives one start and one result
// line per play.
void WindowFlow::logPlay() {
    auto* gm = GameManager::Instance();
    Stage* stage = gm->stage.get();
    if (!stage) return;
    if (stage->state == StageStatus::Playing && gm->GameManagerState != GameState::CompleteStage) {
        if (resultLogged_) {
            resultLogged_ = false;
            // Back to -1, so the new play's first score is logged even when it is 0.
            lastScore_ = -1;
            engine::Log::Info(gm->selectedGameMode == GameMode::Endless
                                  ? std::string("Play: endless")
                                  : "Play: stage " + std::to_string(PlayerProfileHelper::Instance()->GetStageId()));
        }
        // Whole points only: going from 12.2 to 12.9 logs nothing.
        const int score = static_cast<int>(std::trunc(PlayerProfileHelper::Instance()->CurrentStageScore));
        if (score != lastScore_) engine::Log::Info("Play: score " + std::to_string(score));
        lastScore_ = score;
        return;
    }
    if (resultLogged_) return;
    if (gm->GameManagerState != GameState::CompleteStage) {
        // Left for the menu from the pause popup: no result to tell.
        if (screens_->curShowView == ViewType::MAIN_MENU) resultLogged_ = true;
        return;
    }
    resultLogged_ = true;
    const bool won = stage->state == StageStatus::Win;
    static const char* causes[] = {"", " (fever)", " (score)", " (game-over virus)"};
    // As an unsigned index, a negative cause turns into a huge number and fails the test against
    // 4, just like one past the end.
    const auto cause = static_cast<size_t>(stage->loseCause);
    engine::Log::Info("Play: " +
                      (won ? "won with " + std::to_string(stage->EarnStar) + " star(s)"
                           : std::string(gm->selectedGameMode == GameMode::Endless ? "ended" : "lost") +
                                 (cause < 4 ? causes[cause] : "")) +
                      ", score " + std::to_string(static_cast<int>(stage->score)));
    if (gm->lastRecord.newBest)
        engine::Log::Info("Play: new best " + std::to_string(gm->lastRecord.best) + " (was " +
                          std::to_string(gm->lastRecord.previous) + ")");
}

void WindowFlow::logFeedback() {
    // The tutorial's hint as it comes up, and again after a tap on its virus.
    const TutorialComponent* tutorial = screens_->tutorial.get();
    const bool hint = tutorial && tutorial->isShown();
    const SwipeHint* swipe = tutorial ? tutorial->GetComponent<SwipeHint>() : nullptr;
    const bool tapped = hint && swipe && swipe->tapped();
    if (hint && !hintShown_) engine::Log::Info("Play: swipe hint shown");
    if (tapped && !hintTapped_) engine::Log::Info("Play: swipe hint again after a tap");
    hintShown_ = hint;
    hintTapped_ = tapped;
    const Stage* stage = GameManager::Instance()->stage.get();
    const int combo = stage ? stage->combo().count() : 0;
    if (combo >= CutCombo::kCombo && combo != combo_) engine::Log::Info("Play: combo x" + std::to_string(combo));
    // Stored even below kCombo, so after a drop to 0 the same count is logged again.
    combo_ = combo;
}

void WindowFlow::OnApplicationPause(bool paused) {
    // Only leaving is handled; coming back does not resume the stage here.
    if (paused && screens() && PauseRunningStage()) engine::Log::Info("Play: paused while away");
}

void WindowFlow::Back() {
    if (screens()) PressBackKey();
}

}  // namespace Quellora::app
