/*
 * Turns the render backend's read-back into an optional image, empty when there is no output or
 * reading fails.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"

namespace engine {

std::optional<RgbImage> ScreenCapture::ReadFrame(Engine& engine) {
    auto* output = engine.findModule<RenderOutput>();
    RgbImage image;
    if (!output || !output->backend().ReadPixels(image)) return std::nullopt;
    return image;
}

}  // namespace engine
