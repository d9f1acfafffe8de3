/*
 * Handles the main menu's buttons and its two delayed start-up tasks, music and banner. Each press
 * first plays the click, then hands over to the singleton managers; the view keeps no state of its
 * own. Whether music is playing is noted in the profile, where the settings popup reads it.
 */
#include "screens/MainMenuView.h"

#include "audio/QuelloraAudioHelper.h"
#include "gameplay/GameManager.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"
#include "services/AnalyticManager.h"
#include "services/NewAdsManager.h"

namespace Quellora {

void MainMenuView::Start() {
    Invoke("playBackgroundMusic", 0.5f, [this] { playBackgroundMusic(); });
    Invoke("showBanner", 1, [this] { showBanner(); });
}

void MainMenuView::playBackgroundMusic() {
    auto* profile = PlayerProfileHelper::Instance();
    // The switch is read when the delayed call fires, not when it was queued. If music is off,
    // isPlayingBGM isn't set, so the settings popup can start the track later.
    if (!profile->isEnableMusic()) return;
    profile->isPlayingBGM = true;
    QuelloraAudioHelper::Instance()->PlayBackgroundMusic(true);
}

void MainMenuView::showBanner() { NewAdsManager::Instance()->ShowBanner(true); }

void MainMenuView::PressStart() {
    UIManager::Instance()->PlayPressButtonSound();
    // The session starts before the HUD is shown, because GamePlayView reads the mode, stage and
    // score as it's enabled.
    GameManager::Instance()->StartGame();
    UIManager::Instance()->ShowGamePlay();
}

void MainMenuView::PressStartEndless() {
    UIManager::Instance()->PlayPressButtonSound();
    GameManager::Instance()->StartGameEndlessMode();
    UIManager::Instance()->ShowGamePlay();
}

void MainMenuView::PressSetting() {
    UIManager::Instance()->PlayPressButtonSound();
    UIManager::Instance()->ShowSettingPopup();
}

void MainMenuView::PressShop() {
    AnalyticManager::Instance()->LogEvent(AnalyticManager::Event_click_show_shop_dialog);
    UIManager::Instance()->PlayPressButtonSound();
    UIManager::Instance()->ShowShopPopup();
}

}  // namespace Quellora
