/*
 * Fills the popups that follow a stage and handles their buttons, along with the rating and
 * message popups. The result popups build their texts in OnEnable from the GameManager's stage,
 * mode and last record and from the profile, so these must be settled before a popup is shown.
 * LoseReasonOf words the cause for both the lose popup and an endless run's win popup, and both
 * also share BestScoreView. Buttons that leave a result popup click, close the dialog, and then
 * start a game or go home.
 */
#include "screens/ResultPopups.h"

#include <cmath>
#include "audio/AudioHandler.h"

#include "data/GlobalGameplayConfig.h"
#include "data/Settings.h"
#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/ui/Tween.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "profile/AccessibilityOptions.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace Quellora {

namespace {

// Result sounds follow the stored switch, like every effect.
void playEntry(AudioContent AudioSettings::*entry) {
    if (!PlayerProfileHelper::Instance()->isEnableSound()) return;
    auto* audio = AudioHandler::Instance();
    if (!audio->audioSettings) return;
    // `entry` is a pointer to member, so victory and lose share the guards above, and clip, volume
    // and output all come from the entry named by the caller.
    const AudioContent& e = (*audio->audioSettings).*entry;
    audio->Play(e.clip, 0, false, e.volume, e.output, nullptr);
}

void closeAndGoHome() {
    UIManager::Instance()->CloseDialog();
    UIManager::Instance()->ShowMainMenu();
    GameManager::Instance()->ClearOldData();
}

// Cuts the fraction instead of rounding: a losing 95.9 against a pass mark of 96 reads "95 points
// of the 96", where rounding would claim the mark was reached.
std::string wholeText(float score) { return std::to_string(static_cast<long long>(std::trunc(score))); }

}  // namespace

LoseReason LoseReasonOf(const Stage& stage) {
    switch (stage.loseCause) {
        case LoseCause::Score: {
            // Without a stage row the pass mark reads as 0.
            const int pass = stage.stageData ? stage.stageData->point_pass_level : 0;
            return {"NOT ENOUGH!", wholeText(stage.score) + " points of the " + std::to_string(pass) + " to pass"};
        }
        case LoseCause::GameOverVirus:
            return {"GAME OVER", stage.gameOverVirusName.empty()
                                     ? "You cut the game-over virus"
                                     : "You cut " + stage.gameOverVirusName + ": never cut it!"};
        // A stage with no recorded cause shares the fever text after the switch.
        case LoseCause::Fever:
        case LoseCause::None:
            break;
    }
    // The limit is read from the gameplay config, so the text follows a change there, though the
    // cast drops any fraction. The two escaped bytes are the degree sign in UTF-8.
    return {"FEVER!", "Your temperature reached " +
                          std::to_string(static_cast<int>(GlobalGameplayConfig::DeathStageTemp)) + "\xC2\xB0"};
}

void BestScoreView::Show() {
    const ScoreRecord& r = GameManager::Instance()->lastRecord;
    if (auto* badge = newBestBadge.get()) {
        // Set both ways, so a badge from an earlier result does not linger. Reduced motion drops
        // only the punch, not the badge.
        badge->SetActive(r.newBest);
        if (r.newBest && !AccessibilityOptions::ReducedMotion())
            engine::ui::Tween::PunchScale(*badge, 0.2f, 0.2f, 0.6f);
    }
    // A negative `previous` means there is no earlier score. It is tested first, so the line stays
    // empty then even if newBest is set.
    if (auto* l = bestText.get())
        l->text = r.previous < 0 ? ""
                  : r.newBest    ? "Best before: " + std::to_string(r.previous)
                                 : "Best " + std::to_string(r.best);
}

void LittleStarButton::SetSelected(bool selected) {
    if (starImage) starImage->sprite = selected ? selectedSprite : normalSprite;
}

void PopupWin::OnEnable() {
    auto* profile = PlayerProfileHelper::Instance();
    gameMode = GameManager::Instance()->selectedGameMode;
    const bool endless = gameMode == GameMode::Endless;
    engine::GameObject* group = endless ? groupEndlessMode.get() : groupNormalMode.get();
    Stage* stage = GameManager::Instance()->stage.get();
    if (endless) {
        if (txtstageEndless) txtstageEndless->text = "Endless";
        if (scoreNumber) scoreNumber->text = PlayerProfileHelper::RoundHalfEvenText(profile->CurrentStageScore);
        if (endlessCause) endlessCause->text = stage ? LoseReasonOf(*stage).text : "";
    } else {
        // The session has already moved the profile on to the next stage.
        if (stageNumber) stageNumber->text = "STAGE " + std::to_string(profile->GetStageId() - 1);
        showStars();
        if (scoreText) scoreText->text = "SCORE " + wholeText(profile->CurrentStageScore);
        // The stage or its row may be missing. The labels under the stars are then blanked, which
        // also clears marks left from an earlier show.
        const StageData* row = stage ? stage->stageData.get() : nullptr;
        const int marks[3] = {row ? row->point_1_star : 0, row ? row->point_2_star : 0, row ? row->point_3_star : 0};
        for (int i = 0; i < 3; ++i)
            if (auto* l = markTexts[i].get()) l->text = row ? std::to_string(marks[i]) : "";
    }
    best.Show();
    // The clip belongs to the group of the current mode. It is looked up here but played at the
    // end, after that group has been made active.
    anim = group ? group->GetComponent<engine::ClipAnimation>() : nullptr;
    if (groupNormalMode) groupNormalMode->SetActive(!endless);
    if (groupEndlessMode) groupEndlessMode->SetActive(endless);
    playEntry(&AudioSettings::victory);
    if (anim) anim->Play();
}

// Lights stars by their place in listStars, not by starIdx: with 2 earned, places 0 and 1 are lit
// and place 2 is not. Objects without a LittleStarButton are left as they are.
void PopupWin::showStars() {
    earnedStars = PlayerProfileHelper::Instance()->EarnedStar;
    for (size_t i = 0; i < listStars.size(); ++i) {
        engine::GameObject* star = listStars[i].get();
        if (!star) continue;
        if (auto* s = star->GetComponent<LittleStarButton>()) s->SetSelected(static_cast<int>(i) < earnedStars);
    }
}

void PopupWin::PressNextStage() {
    UIManager::Instance()->PlayPressButtonSound();
    UIManager::Instance()->CloseDialog();
    GameManager::Instance()->StartGame();
}

void PopupWin::PressHome() {
    UIManager::Instance()->PlayPressButtonSound();
    closeAndGoHome();
}

void PopupLose::OnEnable() {
    // The stage just lost: the profile did not move on.
    if (stageNumber) stageNumber->text = "STAGE " + std::to_string(PlayerProfileHelper::Instance()->GetStageId());
    const Stage* stage = GameManager::Instance()->stage.get();
    // Without a stage there is no cause to read, so the fever title stands over an empty
    // explanation.
    const LoseReason why = stage ? LoseReasonOf(*stage) : LoseReason{"FEVER!", ""};
    if (causeTitle) causeTitle->text = why.title;
    if (causeText) causeText->text = why.text;
    best.Show();
    playEntry(&AudioSettings::lose);
}

void PopupLose::PressRetry() {
    UIManager::Instance()->PlayPressButtonSound();
    UIManager::Instance()->CloseDialog();
    GameManager::Instance()->StartGame();
}

void PopupLose::PressMainMenu() {
    UIManager::Instance()->PlayPressButtonSound();
    closeAndGoHome();
}

void PopupRating::OnEnable() {
    updateYes();
    for (auto& star : listStars)
        if (star) star->SetSelected(true);
}

void PopupRating::updateYes() {
    // ratedStar starts at 5, so yes can be pressed before any star is chosen; only a rating of 0
    // disables it.
    if (btnYes) btnYes->interactable = ratedStar != 0;
}

void PopupRating::PressStar(LittleStarButton* starButton) {
    UIManager::Instance()->PlayPressButtonSound();
    if (!starButton) return;
    // starIdx counts from 0: pressing the star with index 2 rates 3 and lights places 0 to 2. This
    // needs each star's starIdx to match its place in listStars.
    ratedStar = starButton->starIdx + 1;
    for (size_t i = 0; i < listStars.size(); ++i)
        if (listStars[i]) listStars[i]->SetSelected(static_cast<int>(i) <= starButton->starIdx);
    updateYes();
}

void PopupRating::PressYes() {
    UIManager::Instance()->PlayPressButtonSound();
    // The address is made for this app's identifier. If it comes back empty that is only logged,
    // and the popup closes either way.
    const std::string url = Settings::Current().storeDetailsUrl(engine::Application::identifier());
    if (url.empty())
        engine::Log::Info("PopupRating: no store address set (\"store_base_url\"); the store page is not opened");
    else
        engine::Application::OpenURL(url);
    UIManager::Instance()->CloseDialog();
}

void PopupRating::PressNo() {
    UIManager::Instance()->PlayPressButtonSound();
    UIManager::Instance()->CloseDialog();
}

// Only keeps the texts; OnEnable copies them to the labels. Call it before showing the popup,
// because labels already on screen do not change.
void PopupMessage::SetUp(const std::string& _title, const std::string& _message) {
    title = _title;
    message = _message;
}

void PopupMessage::OnEnable() {
    if (txtTitle) txtTitle->text = title;
    if (txtMessage) txtMessage->text = message;
}

void PopupMessage::PressOk() {
    UIManager::Instance()->PlayPressButtonSound();
    UIManager::Instance()->CloseDialog();
}

}  // namespace Quellora
