#pragma once
// The unattended player's hands on the screens: while the bot plays the stages,
// this presses on, through the UI as a finger would, whatever button leads to
// the next play: start on the main menu, later on the rating prompt, next after
// a win, retry after a loss, continue on the pause popup. A full-screen ad is
// closed first, a moment after it lets itself be closed. Like a finger, it presses only a
// button it can see: one on top where it presses, never a hidden or covered one.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "screens/UIManager.h"
#include "screens/ViewType.h"

namespace Quellora::autoplay {

class MenuPilot : public engine::Component {
public:
    // Real seconds a screen stays up before the press (so a watcher sees it), and
    // between presses when one did not lead on (the splash still covered it).
    float waitSeconds = 1.2f;
    // The close button of the full-screen ad that covers the game now, or none (set by
    // whatever draws the ads; unset: no ad ever covers the game).
    std::function<engine::ui::Button*()> fullScreenAdClose;

    void Update() override;
    // The button pressed on that screen, by its path under the canvas; empty: none.
    static std::string ButtonFor(ViewType view);

private:
    // True while an ad covers the game (pressed closed when it allows).
    bool handleAd();
    // The gameplay scene's view manager; none while another scene (loading) is up.
    engine::Ref<UIManager> screens_;
    ViewType seen_ = ViewType::SPLASH;
    float shownFor_ = 0;
    float adClosableFor_ = 0;
};

// A finger down and up on the centre of the canvas object at `path` (under the
// view manager's canvas). False, pressing nothing, when there is no such object,
// it is hidden, or the press would land on something else (it is covered).
bool TapCanvasObject(const std::string& path);
// The same on a button: only when it is usable and on top at its centre.
bool TapButton(engine::ui::Button& button);

}  // namespace Quellora::autoplay
