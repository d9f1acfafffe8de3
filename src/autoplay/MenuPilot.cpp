#include "autoplay/MenuPilot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "screens/SplashView.h"
#include "screens/UIManager.h"

namespace Quellora::autoplay {

std::string MenuPilot::ButtonFor(ViewType view) {
    switch (view) {
        case ViewType::MAIN_MENU:
            return "Main Menu/Start Button";
        case ViewType::RATING:
            return "Rating Popup/Panel/No Button";
        case ViewType::WIN_POPUP:
            return "Win Popup/Panel/Next Button";
        case ViewType::LOSE_POPUP:
            return "Lose Popup/Panel/Retry Button";
        case ViewType::PAUSE_GAME:
            return "Pause Popup/Panel/Yes Button";
        default:
            return {};
    }
}

bool MenuPilot::handleAd() {
    engine::ui::Button* close = fullScreenAdClose ? fullScreenAdClose() : nullptr;
    if (!close) return false;
    // Whatever screen is under the ad waits its full time again once the ad has gone.
    shownFor_ = 0;
    // A moment after it lets itself be closed, as a person takes.
    adClosableFor_ = close->usable() ? adClosableFor_ + engine::Time::unscaledDeltaTime() : 0;
    if (adClosableFor_ >= waitSeconds && TapButton(*close)) {
        adClosableFor_ = 0;
        engine::Log::Info("Autoplay: closes the ad");
    }
    return true;
}

void MenuPilot::Update() {
    if (handleAd()) return;
    if (!screens_) screens_ = engine::FindObjectOfType<UIManager>();
    UIManager* ui = screens_.get();
    if (!ui) return;
    if (ui->curShowView != seen_) {
        seen_ = ui->curShowView;
        shownFor_ = 0;
    }
    // Nothing under the splash can be pressed yet.
    if (engine::FindObjectOfType<SplashView>()) shownFor_ = 0;
    shownFor_ += engine::Time::unscaledDeltaTime();
    if (shownFor_ < waitSeconds) return;
    shownFor_ = 0;
    const std::string button = ButtonFor(seen_);
    if (button.empty()) return;
    if (TapCanvasObject(button)) engine::Log::Info("Autoplay: taps " + button);
}

bool TapCanvasObject(const std::string& path) {
    UIManager* ui = engine::FindObjectOfType<UIManager>();
    engine::Transform* t = ui ? ui->transform().Find(path) : nullptr;
    if (!t || !t->gameObject().activeInHierarchy()) return false;
    auto* button = t->gameObject().GetComponent<engine::ui::Button>();
    return button && TapButton(*button);
}

bool TapButton(engine::ui::Button& button) {
    if (!button.isActiveAndEnabled() || !button.usable()) return false;
    auto* rect = button.gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) return false;
    auto& module = engine::Engine::current().module<engine::ui::UiModule>();
    module.Layout();
    const engine::Vector2 c = rect->rect().center();
    // What a finger there would press: covered by an ad, a dialog or a fading screen, it is something else.
    if (module.ButtonAt(c) != &button) return false;
    if (!module.HandlePointer(engine::TouchPhase::Began, c)) return false;
    return module.HandlePointer(engine::TouchPhase::Ended, c);
}

}  // namespace Quellora::autoplay
