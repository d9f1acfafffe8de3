#pragma once
// The window's play until the menus land: starts the current stage, shows the
// result for a moment, then goes on (the next stage after a win, the same one
// after a loss). Esc and the HUD's pause button pause and resume; so does
// leaving the window. Logs each stage, result and change of score.
#include <string>

#include "app/PlayHud.h"
#include "engine/core/Component.h"

namespace Quellora::app {

class PlayDirector : public engine::Component {
public:
    float resultSeconds = 2.0f;  // real time the result stays up

    void Update() override;
    void OnApplicationPause(bool paused) override;
    // Esc, the pause button: pauses a running stage, resumes a paused one.
    void TogglePause();
    HudState hud() const;

private:
    bool playing() const;
    void logScore();

    bool waitingForResult_ = false;
    float resultShownFor_ = -1;  // < 0: no result up
    std::string banner_;
    int lastScore_ = -1;
};

}  // namespace Quellora::app
