#pragma once
// The plain HUD of the window until the menus land: a temperature gauge, a
// pause button and the result of the last stage, on the reference canvas.
#include <string>

#include "engine/ui/UiDrawList.h"

namespace Quellora::app {

struct HudState {
    float temperatureFill = 0;  // 0..1 of the way to the fever that loses
    bool paused = false;
    std::string banner;  // shown in the middle when not empty
};

void BuildPlayHud(const HudState& state, engine::ui::UiDrawList& out);
// Whether a canvas point presses the pause button.
bool HitsPauseButton(engine::Vector2 canvas);

}  // namespace Quellora::app
