#pragma once
// What a play asks of the screens above it: the HUD, the tutorial hand and the
// result popups. The screens implement it; content/ connects them, so the play
// never names a screen.
#include <functional>

#include "engine/core/Math.h"

namespace Quellora {

class GameplayScreens {
public:
    // `find` is asked at every call, so a rebuilt scene's screens are found again.
    static void Connect(std::function<GameplayScreens*()> find);
    // The screens to talk to now; null while nothing is connected.
    static GameplayScreens* Find();

    virtual void UpdateGamePlayUI() = 0;
    virtual void ShowTutorialAtPosition(bool isShow, engine::Vector2 pos) = 0;
    virtual void ShowWinPopup() = 0;
    virtual void ShowLosePopup() = 0;
    virtual void ShowRatingPopup() = 0;
    // The feedback of a play beyond the Parts' screens; by default nothing.
    // A run of cuts made a combo of `count` cuts (CutCombo).
    virtual void ShowCombo(int count) { (void)count; }
    // The pinned tutorial virus was tapped, not swiped: show how again.
    virtual void RepeatTutorialHint() {}

protected:
    ~GameplayScreens() = default;
};

}  // namespace Quellora
