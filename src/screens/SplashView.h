#pragma once
// The splash: hands over to the main menu a second after it starts, then
// fades away over it (with a FadeGroup on its object).
#include "engine/core/Component.h"

namespace Quellora {

class SplashView : public engine::Component {
public:
    float fadeOutSeconds = 0.4f;

    void Start() override;
    void fadeToMainMenu();
};

}  // namespace Quellora
