#pragma once
// Decides which screen of the gameplay scene is visible: full screens replace
// each other, dialogs queue behind one another and give the screen back (and
// resume the session) when the last one closes. Also owns the tutorial hand,
// the loading overlay and the button sound. It is the screens a play talks to.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "frame/SingletonBehavior.h"
#include "gameplay/GameplayScreens.h"
#include "screens/ViewType.h"

namespace Quellora {

class Background;
class GamePlayView;
class TutorialComponent;

class UIManager : public CustomUtils::SingletonBehavior<UIManager>, public GameplayScreens {
public:
    std::vector<engine::Ref<engine::GameObject>> listUIView;
    ViewType curShowView = ViewType::SPLASH;
    ViewType prevViewType = ViewType::SPLASH;
    bool isShowingDialog = false;
    engine::Ref<Background> background;
    engine::Ref<GamePlayView> gameplayView;
    engine::Ref<engine::GameObject> loadingPopup;
    engine::Ref<TutorialComponent> tutorial;
    bool isShowingTutorial = false;
    std::vector<ViewType> queuePopup;

    void Start() override;

    // Makes exactly the listed screen of this type active.
    void openView(ViewType view);
    void ShowMainMenu();
    void ShowGamePlay();
    void ShowSettingPopup();
    void ShowShopPopup();
    void ShowRatingPopup() override;
    void ShowWinPopup() override;
    void ShowLosePopup() override;
    void ShowPauseGame();
    // Shows the next queued dialog, or returns to the screen under the dialogs.
    void CloseDialog();

    void UpdateGamePlayUI() override;
    void ShowCombo(int count) override;
    // Starts the tutorial hand's swipe over, with its line said louder.
    void RepeatTutorialHint() override;
    // `pos` is accepted for the caller's sake; the hand stays where the scene put it.
    void ShowTutorialAtPosition(bool isShow, engine::Vector2 pos) override;
    void PlayPressButtonSound();
    void ReloadBackground();
    void ShowLoading();
    void HideLoading();
    // The message popup is set up through its own SetUp; this does nothing.
    void ShowDialogMessage(const std::string& title, const std::string& message);

private:
    void openDialog(ViewType dialog);
    void showTutorialOverlay(bool isShow);
};

}  // namespace Quellora
