#pragma once
// The UI toolkit's draw list as triangles, mapped from the reference canvas
// through the letterbox: tinted images, nine-slice panels, horizontal and
// radial fills, text runs.
#include "engine/render/Letterbox.h"
#include "engine/render/Painter.h"
#include "engine/render/UiDrawList.h"

namespace engine {

// Canvas pixels per world unit of art: the canvas is 1920 high and the camera shows 10 units.
constexpr float kCanvasPixelsPerWorldUnit = 192;

void PaintUi(const ui::UiDrawList& list, const Letterbox& box, TextureSource& source, Painter& out);

}  // namespace engine
