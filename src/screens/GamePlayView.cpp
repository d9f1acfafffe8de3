/*
 * Fills the HUD's stage label, score, score bar and temperature gauge. OnEnable takes the game
 * mode from GameManager and sets the labels up for it; UpdateGamePlayView then refreshes the
 * changing values from PlayerProfileHelper, which holds the running score and temperature. Neither
 * asks for the mode again until the next enable. Widgets that are not set are skipped.
 */
#include "screens/GamePlayView.h"

#include <algorithm>
#include <cmath>

#include "data/GlobalGameplayConfig.h"
#include "data/StageDataHelper.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "gameplay/GameManager.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/ComboFlash.h"
#include "screens/ScoreBar.h"
#include "screens/UIManager.h"

namespace Quellora {

namespace {
int profileStageId() { return PlayerProfileHelper::Instance()->GetStageId(); }
}  // namespace

std::string GamePlayView::ScoreText(float score) {
    // Cut toward zero, as the score is shown in whole points.
    return std::to_string(static_cast<long long>(std::trunc(score)));
}

float GamePlayView::GaugeFill(float temperature) {
    // The share of the way from the starting to the deadly temperature. If these were 36 and 40,
    // 38 would give 0.5.
    const float fill = (temperature - GlobalGameplayConfig::StarterStageTemp) /
                       (GlobalGameplayConfig::DeathStageTemp - GlobalGameplayConfig::StarterStageTemp);
    // Equal limits can give 0 / 0, which is NaN, and clamp would pass NaN through, so it is tested
    // first.
    return std::isnan(fill) ? 0 : std::clamp(fill, 0.0f, 1.0f);
}

void GamePlayView::OnEnable() {
    gameMode = GameManager::Instance()->selectedGameMode;
    auto* profile = PlayerProfileHelper::Instance();
    if (gameMode == GameMode::Endless) {
        if (txtStage) txtStage->gameObject().SetActive(false);
        if (txtStageDesc) txtStageDesc->text = "Endless";
        if (txtScore) txtScore->text = ScoreText(profile->CurrentStageScore);
        // Endless play has no stage data, so the bar gets null, and later updates in this mode
        // leave it alone.
        if (scoreBar) scoreBar->Show(nullptr, 0);
    } else {
        if (txtStage) {
            // Switched back on because endless play hides it.
            txtStage->gameObject().SetActive(true);
            txtStage->text = std::to_string(profileStageId());
        }
        if (txtStageDesc) txtStageDesc->text = "Stage";
        // Fetched afresh at each enable, as the profile's stage may have changed since;
        // UpdateGamePlayView fetches it only while it is still null.
        stageData = StageDataHelper::Instance()->GetStageData(profileStageId());
        writeNormalScore();
    }
    updatePlayerTemp();
}

void GamePlayView::UpdateGamePlayView() {
    if (gameMode == GameMode::Endless) {
        if (txtScore) txtScore->text = ScoreText(PlayerProfileHelper::Instance()->CurrentStageScore);
    } else {
        if (!stageData) stageData = StageDataHelper::Instance()->GetStageData(profileStageId());
        writeNormalScore();
    }
    updatePlayerTemp();
}

void GamePlayView::writeNormalScore() {
    const float score = PlayerProfileHelper::Instance()->CurrentStageScore;
    if (scoreBar) scoreBar->Show(stageData.get(), score);
    if (!txtScore) return;
    std::string text = ScoreText(score) + " / ";
    // Without stage data the text ends after the slash, as in "1200 / ".
    if (stageData) text += std::to_string(stageData->max_point);
    txtScore->text = text;
}

void GamePlayView::ShowCombo(int count) {
    if (comboFlash) comboFlash->Show(count);
}

void GamePlayView::updatePlayerTemp() {
    // The fill is stored even when there is no image to show it.
    tempFillAmount = GaugeFill(PlayerProfileHelper::Instance()->CurrentStagePlayerTemp);
    if (imgTempSlider) imgTempSlider->setFillAmount(tempFillAmount);
}

void GamePlayView::PressPause() {
    UIManager::Instance()->PlayPressButtonSound();
    // Stops scaled time only; the combo call-out counts in unscaled time and is not held by this.
    engine::Time::setTimeScale(0);
    GameManager::Instance()->GameManagerState = GameState::Pause;
    UIManager::Instance()->ShowPauseGame();
}

}  // namespace Quellora
