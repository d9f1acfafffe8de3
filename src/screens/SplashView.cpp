#include "screens/SplashView.h"

#include "screens/UIManager.h"
#include "screens/Widgets.h"

namespace Quellora {

void SplashView::Start() {
    Invoke("fadeToMainMenu", 1, [this] { fadeToMainMenu(); });
}

void SplashView::fadeToMainMenu() {
    UIManager::Instance()->ShowMainMenu();
    // The menu is already under it.
    if (auto* fade = GetComponent<FadeGroup>()) fade->FadeOut(fadeOutSeconds);
}

}  // namespace Quellora
