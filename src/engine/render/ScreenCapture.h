#pragma once
// The frame last drawn, read back from the render backend.
#include <optional>

#include "engine/render/RgbImage.h"

namespace engine {

class Engine;

class ScreenCapture {
public:
    // None headless or before the first frame is drawn. Call it after the render
    // phase (an end-of-frame routine) to get the frame just drawn.
    static std::optional<RgbImage> ReadFrame(Engine& engine);
};

}  // namespace engine
