#pragma once
// A text label placed in the world (the HUD's text is the UI toolkit's Label).
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// A text label in the world.
class WorldText : public Renderer {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 1;
    int fontSize = 0;  // 0: the font's default
    bool bold = false;
};

}  // namespace engine
