/*
 * Switches views by activating the listed object of the wanted type and deactivating the rest, for
 * full screens and dialogs alike. A dialog request goes through openDialog, which shows or queues
 * it, and CloseDialog works through that queue before it restores the view kept in prevViewType.
 * isShowingTutorial holds whether the hand is wanted, apart from whether it is visible, so a pause
 * can hide it and closing can bring it back.
 */
#include "screens/UIManager.h"

#include "audio/AudioHandler.h"
#include "gameplay/Background.h"
#include "gameplay/GameManager.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/GamePlayView.h"
#include "screens/SwipeHint.h"
#include "screens/TutorialComponent.h"
#include "screens/ViewBase.h"
#include "services/AnalyticManager.h"

namespace Quellora {

void UIManager::Start() {
    UIManager::Instance()->ShowMainMenu();
    showTutorialOverlay(false);
    HideLoading();
}

void UIManager::openView(ViewType view) {
    // Re-activating the shown screen would re-run its set-up.
    if (view == curShowView) return;
    curShowView = view;
    for (auto& ref : listUIView) {
        engine::GameObject* go = ref.get();
        if (!go) continue;
        auto* base = go->GetComponent<ViewBase>();
        // An object without a ViewBase is switched off too, and if no listed object has this type,
        // all of them end up inactive.
        go->SetActive(base && base->viewType == view);
    }
}

void UIManager::ShowMainMenu() {
    GameManager::Instance()->BackToMainMenuEvent();
    openView(ViewType::MAIN_MENU);
}

void UIManager::ShowGamePlay() { openView(ViewType::GAMEPLAY); }
void UIManager::ShowSettingPopup() { openDialog(ViewType::SETTINGS); }
void UIManager::ShowShopPopup() { openDialog(ViewType::SHOP); }
void UIManager::ShowRatingPopup() { openDialog(ViewType::RATING); }
void UIManager::ShowWinPopup() { openDialog(ViewType::WIN_POPUP); }
void UIManager::ShowLosePopup() { openDialog(ViewType::LOSE_POPUP); }
void UIManager::ShowPauseGame() { openDialog(ViewType::PAUSE_GAME); }

void UIManager::openDialog(ViewType dialog) {
    // One dialog is up at a time; later requests wait in the order they came.
    if (isShowingDialog) {
        queuePopup.push_back(dialog);
        return;
    }
    if (dialog == ViewType::SHOP) AnalyticManager::Instance()->LogEvent(AnalyticManager::Event_show_shop_dialog);
    // isShowingTutorial stays set here, which lets CloseDialog show the hand again.
    if (dialog == ViewType::PAUSE_GAME && isShowingTutorial) showTutorialOverlay(false);
    // Taken before openView overwrites curShowView, and only when no dialog is up, so it names the
    // view underneath and not another dialog.
    prevViewType = curShowView;
    isShowingDialog = true;
    openView(dialog);
}

void UIManager::CloseDialog() {
    // While dialogs wait, isShowingDialog and prevViewType stay as they are. With WIN_POPUP over
    // GAMEPLAY and RATING queued, the first close shows RATING; the second calls ResumeGame and
    // reopens GAMEPLAY.
    if (!queuePopup.empty()) {
        const ViewType next = queuePopup.front();
        queuePopup.erase(queuePopup.begin());
        openView(next);
        return;
    }
    GameManager::Instance()->ResumeGame();
    isShowingDialog = false;
    openView(prevViewType);
    if (isShowingTutorial) showTutorialOverlay(true);
}

void UIManager::UpdateGamePlayUI() {
    if (gameplayView) gameplayView->UpdateGamePlayView();
}

void UIManager::ShowCombo(int count) {
    if (gameplayView) gameplayView->ShowCombo(count);
}

void UIManager::RepeatTutorialHint() {
    if (!tutorial) return;
    if (auto* hint = tutorial->GetComponent<SwipeHint>()) hint->Replay();
}

void UIManager::ShowTutorialAtPosition(bool isShow, engine::Vector2 /*pos*/) {
    isShowingTutorial = isShow;
    showTutorialOverlay(isShow);
}

void UIManager::showTutorialOverlay(bool isShow) {
    if (tutorial) tutorial->Show(isShow);
}

void UIManager::PlayPressButtonSound() {
    if (!PlayerProfileHelper::Instance()->isEnableSound()) return;
    auto* audio = AudioHandler::Instance();
    // Without settings there is no clip to play, so the press stays silent.
    if (!audio->audioSettings) return;
    const AudioContent& button = audio->audioSettings->button;
    audio->Play(button.clip, 0, false, button.volume, button.output, nullptr);
}

void UIManager::ReloadBackground() {
    if (background) background->UpdateBackgroundSprite();
}

void UIManager::ShowLoading() {
    if (loadingPopup) loadingPopup->SetActive(true);
}

void UIManager::HideLoading() {
    if (loadingPopup) loadingPopup->SetActive(false);
}

void UIManager::ShowDialogMessage(const std::string& /*title*/, const std::string& /*message*/) {}

}  // namespace Quellora
