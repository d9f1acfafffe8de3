#pragma once
// The main menu: start, endless, settings and shop; it also starts the music
// and lets the banner show, once, after it first starts.
#include "engine/core/Component.h"

namespace Quellora {

class MainMenuView : public engine::Component {
public:
    void Start() override;
    void playBackgroundMusic();
    void showBanner();

    void PressStart();
    void PressStartEndless();
    void PressSetting();
    void PressShop();
    // Sharing is the share button's own component.
    void PressShareGame() {}
};

}  // namespace Quellora
