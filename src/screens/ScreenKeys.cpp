/*
 * Turns the back key and the loss of foreground into screen actions. Both entry points read the
 * state UIManager keeps: the view shown now and whether a dialog is up. Together with
 * GameManager's state this decides whether a stage can be paused. For a popup, the back key finds
 * the active view object and calls the matching component's own button handler, so closing takes
 * the same path as a press on screen.
 */
#include "screens/ScreenKeys.h"

#include "engine/core/GameObject.h"
#include "gameplay/GameManager.h"
#include "screens/GamePlayView.h"
#include "screens/PopupSettings.h"
#include "screens/PopupShop.h"
#include "screens/ResultPopups.h"
#include "screens/UIManager.h"
#include "screens/ViewBase.h"

namespace Quellora {

namespace {

// Finds the object of the current view by its ViewBase type. Null entries, objects without a
// ViewBase and inactive objects are passed over, so the result is null when no listed screen
// matches.
engine::GameObject* shownView(UIManager& ui) {
    for (auto& ref : ui.listUIView) {
        engine::GameObject* go = ref.get();
        auto* base = go ? go->GetComponent<ViewBase>() : nullptr;
        if (base && base->viewType == ui.curShowView && go->activeSelf()) return go;
    }
    return nullptr;
}

// All three conditions are needed: the gameplay view can be current while the session is not in
// Playing, and then there is nothing to pause.
bool stageRunning(UIManager& ui) {
    return ui.curShowView == ViewType::GAMEPLAY && !ui.isShowingDialog &&
           GameManager::Instance()->GameManagerState == GameState::Playing;
}

}  // namespace

bool PressBackKey() {
    UIManager& ui = *UIManager::Instance();
    if (ui.curShowView == ViewType::GAMEPLAY) {
        if (!stageRunning(ui) || !ui.gameplayView) return false;
        ui.gameplayView->PressPause();
        return true;
    }
    engine::GameObject* view = shownView(ui);
    // The main menu is a shown view but not a dialog, so it stops here and the key reports false.
    if (!view || !ui.isShowingDialog) return false;
    switch (ui.curShowView) {
        case ViewType::PAUSE_GAME:
            // Back confirms nothing: the check buttons' edits are dropped, then the stage goes on.
            if (auto* p = view->GetComponent<PopupSettings>()) {
                p->PressBack();
                GameManager::Instance()->ResumeGame();
            }
            return true;
        case ViewType::SETTINGS:
            if (auto* p = view->GetComponent<PopupSettings>()) p->PressBack();
            return true;
        case ViewType::SHOP:
            if (auto* p = view->GetComponent<PopupShop>()) p->PressBack();
            return true;
        case ViewType::RATING:
            if (auto* p = view->GetComponent<PopupRating>()) p->PressNo();
            return true;
        case ViewType::WIN_POPUP:
            if (auto* p = view->GetComponent<PopupWin>()) p->PressHome();
            return true;
        case ViewType::LOSE_POPUP:
            if (auto* p = view->GetComponent<PopupLose>()) p->PressMainMenu();
            return true;
        default:
            return false;
    }
}

bool PauseRunningStage() {
    UIManager& ui = *UIManager::Instance();
    if (!stageRunning(ui)) return false;
    // The session is paused directly, since ShowPauseGame only opens the popup.
    GameManager::Instance()->PauseGame();
    ui.ShowPauseGame();
    return true;
}

}  // namespace Quellora
