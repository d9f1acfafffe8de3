#pragma once
// The unattended player's hands on the screens: while the bot plays the stages,
// this presses on, through the UI as a finger would, whatever button leads to
// the next play: start on the main menu, later on the rating prompt, next after
// a win, retry after a loss, continue on the pause popup.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "screens/UIManager.h"
#include "screens/ViewType.h"

namespace Quellora::autoplay {

class MenuPilot : public engine::Component {
public:
    // Real seconds a screen stays up before the press (so a watcher sees it), and
    // between presses when one did not lead on (the splash still covered it).
    float waitSeconds = 1.2f;

    void Update() override;
    // The button pressed on that screen, by its path under the canvas; empty: none.
    static std::string ButtonFor(ViewType view);

private:
    // The gameplay scene's view manager; none while another scene (loading) is up.
    engine::Ref<UIManager> screens_;
    ViewType seen_ = ViewType::SPLASH;
    float shownFor_ = 0;
};

// A finger down and up on the centre of the canvas object at `path` (under the
// view manager's canvas). False when there is no such object or nothing took the press.
bool TapCanvasObject(const std::string& path);

}  // namespace Quellora::autoplay
