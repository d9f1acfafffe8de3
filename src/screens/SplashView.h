#pragma once
// The splash: hands over to the main menu a second after it starts.
#include "engine/core/Component.h"

namespace Quellora {

class SplashView : public engine::Component {
public:
    void Start() override;
    void fadeToMainMenu();
};

}  // namespace Quellora
