#include "screens/SplashView.h"

#include "screens/UIManager.h"

namespace Quellora {

void SplashView::Start() {
    Invoke("fadeToMainMenu", 1, [this] { fadeToMainMenu(); });
}

void SplashView::fadeToMainMenu() { UIManager::Instance()->ShowMainMenu(); }

}  // namespace Quellora
