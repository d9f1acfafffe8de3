/*
 * Fits the canvas into a window and converts points between canvas, window and screen coordinates.
 */
#include "engine/ui/Letterbox.h"

#include <algorithm>

namespace engine::ui {

Letterbox Letterbox::For(int w, int h) {
    Letterbox l;
    // At least one pixel, so the scale stays above zero and WindowToCanvas can divide by it.
    l.width = std::max(w, 1);
    l.height = std::max(h, 1);
    // The tighter side decides: a 1080 x 2400 window gives min(1, 1.25) = 1 and offsetY (2400 -
    // 1920) / 2 = 240.
    l.scale = std::min(static_cast<float>(l.width) / kCanvasWidth, static_cast<float>(l.height) / kCanvasHeight);
    l.offsetX = (static_cast<float>(l.width) - kCanvasWidth * l.scale) / 2;
    l.offsetY = (static_cast<float>(l.height) - kCanvasHeight * l.scale) / 2;
    return l;
}

Vector2 Letterbox::CanvasToWindow(Vector2 c) const { return {offsetX + c.x * scale, offsetY + c.y * scale}; }

Vector2 Letterbox::WindowToCanvas(Vector2 p) const { return {(p.x - offsetX) / scale, (p.y - offsetY) / scale}; }

Vector2 Letterbox::CanvasToScreen(Vector2 c) const {
    const Vector2 w = CanvasToWindow(c);
    return {w.x, static_cast<float>(height) - w.y};
}

Vector2 Letterbox::ScreenToCanvas(Vector2 s) const { return WindowToCanvas({s.x, static_cast<float>(height) - s.y}); }

bool Letterbox::OnCanvas(Vector2 c) { return c.x >= 0 && c.y >= 0 && c.x <= kCanvasWidth && c.y <= kCanvasHeight; }

}  // namespace engine::ui
