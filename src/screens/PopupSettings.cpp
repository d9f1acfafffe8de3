/*
 * Edits the stored switches through check buttons that hold their own copy. Showing the popup
 * loads the profile's sound and music switches and the accessibility options into each button's
 * isPressed, and a press flips only that flag and its check mark. PressYes and PressContinue write
 * the flags back through applySoundMusicChanged before closing the dialog. The other ways out skip
 * that step, so the next OnEnable overwrites whatever was edited.
 */
#include "screens/PopupSettings.h"

#include "audio/QuelloraAudioHelper.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "gameplay/GameManager.h"
#include "profile/AccessibilityOptions.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace Quellora {

void SettingItemButton::UpdateCheckButton() {
    if (checkedSprite) checkedSprite->gameObject().SetActive(isPressed);
}

void SettingItemButton::PressButton() {
    // The click follows the stored switch, not the one being edited.
    UIManager::Instance()->PlayPressButtonSound();
    isPressed = !isPressed;
    UpdateCheckButton();
}

void PopupSettings::OnEnable() {
    if (imgTitle) imgTitle->sprite = titleSprite;
    if (txtButtonNo) txtButtonNo->text = nameBtnNo;
    if (txtButtonYes) txtButtonYes->text = nameBtnYes;
    auto* profile = PlayerProfileHelper::Instance();
    const bool sound = profile->isEnableSound();
    const bool music = profile->isEnableMusic();
    for (auto& ref : listSetting) {
        SettingItemButton* item = ref.get();
        if (!item) continue;
        switch (item->settingType) {
            case SettingType::MUSIC:
                item->isPressed = music;
                break;
            case SettingType::SOUND:
                item->isPressed = sound;
                break;
            case SettingType::LARGE_TEXT:
                item->isPressed = AccessibilityOptions::LargeText();
                break;
            case SettingType::REDUCED_MOTION:
                item->isPressed = AccessibilityOptions::ReducedMotion();
                break;
            case SettingType::KIND_MARKS:
                item->isPressed = AccessibilityOptions::KindMarks();
                break;
        }
        item->UpdateCheckButton();
    }
}

// Writes the flags in list order. Empty slots are skipped, and a setting with no button in the
// list keeps its stored value.
void PopupSettings::applySoundMusicChanged() {
    auto* profile = PlayerProfileHelper::Instance();
    for (auto& ref : listSetting) {
        SettingItemButton* item = ref.get();
        if (!item) continue;
        if (item->settingType == SettingType::MUSIC) {
            profile->setIsEnableMusic(item->isPressed);
            // Turning music off sends the stop each time, but turning it on starts the track only
            // if isPlayingBGM is false. Confirming with music on and already playing therefore
            // does not ask for the track again.
            if (!profile->isEnableMusic()) {
                QuelloraAudioHelper::Instance()->PlayBackgroundMusic(false);
                // Cleared so that switching music on later gets past the check below and starts
                // the track.
                profile->isPlayingBGM = false;
            } else if (!profile->isPlayingBGM) {
                QuelloraAudioHelper::Instance()->PlayBackgroundMusic(true);
                profile->isPlayingBGM = true;
            }
        } else if (item->settingType == SettingType::SOUND) {
            // Every effect reads the switch as it is about to play.
            profile->setIsEnableSound(item->isPressed);
        } else if (item->settingType == SettingType::LARGE_TEXT) {
            AccessibilityOptions::SetLargeText(item->isPressed);
        } else if (item->settingType == SettingType::REDUCED_MOTION) {
            AccessibilityOptions::SetReducedMotion(item->isPressed);
        } else if (item->settingType == SettingType::KIND_MARKS) {
            AccessibilityOptions::SetKindMarks(item->isPressed);
        }
    }
}

void PopupSettings::PressYes() {
    // The click comes before the store, so it still follows the old sound switch: turning sound
    // off here is confirmed with a click, turning it on is not.
    UIManager::Instance()->PlayPressButtonSound();
    applySoundMusicChanged();
    UIManager::Instance()->CloseDialog();
}

void PopupSettings::PressBack() {
    UIManager::Instance()->PlayPressButtonSound();
    UIManager::Instance()->CloseDialog();
}

void PopupSettings::PressContinue() {
    UIManager::Instance()->PlayPressButtonSound();
    applySoundMusicChanged();
    UIManager::Instance()->CloseDialog();
    // Resumes last, once the switches are stored and the dialog has been told to close.
    GameManager::Instance()->ResumeGame();
}

// Drops the edits and abandons the session: the menu is requested first, then the old game data is
// cleared.
void PopupSettings::PressBackToMain() {
    UIManager::Instance()->PlayPressButtonSound();
    UIManager::Instance()->CloseDialog();
    UIManager::Instance()->ShowMainMenu();
    GameManager::Instance()->ClearOldData();
}

void PopupSettings::PressExit() {
    UIManager::Instance()->PlayPressButtonSound();
    engine::Application::Quit();
}

}  // namespace Quellora
