/*
 * Runs stage after stage in the window and feeds the HUD. Update moves between three phases:
 * starting a stage, watching it, and holding its result for resultSeconds. The result is kept in
 * banner_ and stars_, which hud() combines with the gameplay view's texts into a fresh HudState
 * for LateUpdate to show. Pausing goes through TogglePause, whether it comes from the HUD or from
 * leaving the window.
 */
#include "app/PlayDirector.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/GamePlayView.h"
#include "screens/UIManager.h"

namespace Quellora::app {

bool PlayDirector::playing() const {
    auto* gm = GameManager::Instance();
    return gm->stage && gm->stage->state == StageStatus::Playing;
}

void PlayDirector::logScore() {
    const int score = static_cast<int>(std::trunc(PlayerProfileHelper::Instance()->CurrentStageScore));
    // A change is logged only while a stage plays, but lastScore_ follows the score at all times.
    if (score != lastScore_ && playing()) engine::Log::Info("Play: score " + std::to_string(score));
    lastScore_ = score;
}

void PlayDirector::Start() {
    content::PlayHud* hud = content::PlayHud::Create();
    // The HUD has to outlive scene loads, since it is created only once, here.
    engine::DontDestroyOnLoad(&hud->gameObject());
    hud->onPause = [this] { TogglePause(); };
    hud_ = hud;
}

void PlayDirector::LateUpdate() {
    // Until the menus lead into the play, this HUD stands in for the screens' canvas: the canvas
    // stays hidden and takes no press, so nothing is drawn twice.
    content::PlayHud::HideScreensCanvas(UIManager::Instance()->gameplayView.get());
    if (auto* h = hud_.get()) h->Show(hud());
}

void PlayDirector::Update() {
    auto* gm = GameManager::Instance();
    auto* ui = UIManager::Instance();
    // While a result is up, nothing below runs, so the same result is not logged twice. Unscaled
    // time keeps the wait in real seconds whatever the game's time scale. Once the wait is over,
    // control falls through to the start check, so the next stage can begin in this same call.
    if (resultShownFor_ >= 0) {
        resultShownFor_ += engine::Time::unscaledDeltaTime();
        if (resultShownFor_ < resultSeconds) return;
        resultShownFor_ = -1;
        banner_.clear();
        stars_ = -1;
        while (ui->isShowingDialog) ui->CloseDialog();
    }
    if (gm->GameManagerState == GameState::Ready || (waitingForResult_ && !ui->isShowingDialog && !playing())) {
        engine::Log::Info("Play: stage " + std::to_string(PlayerProfileHelper::Instance()->GetStageId()));
        gm->StartGame();
        ui->ShowGamePlay();
        waitingForResult_ = true;
        // No real score matches -1 at the start, so the opening score of 0 is logged too.
        lastScore_ = -1;
        return;
    }
    logScore();
    if (waitingForResult_ && gm->GameManagerState == GameState::CompleteStage && ui->isShowingDialog) {
        waitingForResult_ = true;
        if (Stage* stage = gm->stage.get()) {
            const bool won = stage->state == StageStatus::Win;
            const int score = static_cast<int>(stage->score);
            engine::Log::Info("Play: stage " +
                              (won ? "won with " + std::to_string(stage->EarnStar) + " star(s)" : std::string("lost")) +
                              ", score " + std::to_string(score));
            banner_ = won ? std::string("Stage cleared!") : std::string("Fever! Try again");
            stars_ = won ? stage->EarnStar : -1;
        }
        // Zero starts the wait; any negative value means no result is up.
        resultShownFor_ = 0;
    }
}

// Acts only on Playing and Pause; in other states, such as CompleteStage, a press does nothing.
void PlayDirector::TogglePause() {
    auto* gm = GameManager::Instance();
    if (gm->GameManagerState == GameState::Playing) {
        gm->PauseGame();
        engine::Log::Info("Play: paused");
    } else if (gm->GameManagerState == GameState::Pause) {
        gm->ResumeGame();
        engine::Log::Info("Play: resumed");
    }
}

void PlayDirector::OnApplicationPause(bool paused) {
    // Coming back finds the stage paused, not already lost.
    if (paused && GameManager::Instance()->GameManagerState == GameState::Playing) TogglePause();
}

content::HudState PlayDirector::hud() const {
    content::HudState s;
    if (auto* view = UIManager::Instance()->gameplayView.get()) {
        s.temperatureFill = view->tempFillAmount;
        const std::string desc = view->txtStageDesc ? view->txtStageDesc->text : "";
        const std::string number = view->txtStage ? view->txtStage->text : "";
        // A description "Stage" with number "3" gives "Stage 3"; without a number, or for
        // "Endless", the description stands alone.
        s.stage = number.empty() || desc == "Endless" ? desc : desc + " " + number;
        if (view->txtScore) s.score = view->txtScore->text;
        char temp[16];
        std::snprintf(temp, sizeof temp, "%.1f",
                      static_cast<double>(PlayerProfileHelper::Instance()->CurrentStagePlayerTemp));
        s.temperature = temp;
    }
    s.paused = GameManager::Instance()->GameManagerState == GameState::Pause;
    s.banner = banner_;
    s.stars = stars_;
    return s;
}

}  // namespace Quellora::app
