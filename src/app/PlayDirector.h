#pragma once
// The window's play until the menus land: starts the current stage, shows the
// result for a moment, then goes on (the next stage after a win, the same one
// after a loss). Esc and the HUD's pause button pause and resume; so does
// leaving the window. Shows the HUD; logs each stage, result and change of score.
#include <string>

#include "content/PlayHud.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Quellora::app {

class PlayDirector : public engine::Component {
public:
    float resultSeconds = 2.0f;  // real time the result stays up

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    // Esc, the pause button: pauses a running stage, resumes a paused one.
    void TogglePause();
    content::HudState hud() const;
    content::PlayHud* playHud() const { return hud_.get(); }

private:
    bool playing() const;
    void logScore();

    bool waitingForResult_ = false;
    float resultShownFor_ = -1;  // < 0: no result up
    std::string banner_;
    int lastScore_ = -1;
    int stars_ = -1;
    engine::Ref<content::PlayHud> hud_;
};

}  // namespace Quellora::app
