#pragma once
// The window's watch over the screens: logs each screen as it comes up
// ("Screen: MainMenu"), the score of a running stage, each result with its cause
// and a new best, the tutorial's hint, each combo and the skin put on, and pauses
// a running stage when the window loses focus. Esc goes to Back().
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "screens/ViewType.h"

namespace Quellora {
class SplashView;
class UIManager;
}  // namespace Quellora

namespace Quellora::app {

class WindowFlow : public engine::Component {
public:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    // The back key: pause, or the way out of the popup on top.
    void Back();

private:
    // The gameplay scene's view manager; none while another scene (loading) is up.
    UIManager* screens();
    void logScreen();
    void logPlay();
    void logFeedback();

    engine::Ref<UIManager> screens_;
    // Looked up once with the view manager: it lives in the same scene.
    engine::Ref<SplashView> splash_;
    std::string screen_;
    int lastScore_ = -1;
    int skin_ = -1;
    bool resultLogged_ = true;
    bool hintShown_ = false, hintTapped_ = false;
    int combo_ = 0;
};

}  // namespace Quellora::app
