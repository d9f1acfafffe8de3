#pragma once
// The reference canvas fitted into a window of any size: scaled to fit, centred,
// with bars on the two sides that are too long.
#include "engine/core/Math.h"

namespace engine::ui {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

struct Letterbox {
    int width = 0, height = 0;       // the window, pixels
    float scale = 1;                 // window pixels per canvas pixel
    float offsetX = 0, offsetY = 0;  // where the canvas's top-left corner sits, window pixels from the top-left

    static Letterbox For(int windowWidth, int windowHeight);

    // Window pixels with the origin at the top-left, y down (how a renderer draws).
    Vector2 CanvasToWindow(Vector2 canvas) const;
    Vector2 WindowToCanvas(Vector2 window) const;
    // Screen pixels with the origin at the bottom-left, y up (how touches arrive).
    Vector2 CanvasToScreen(Vector2 canvas) const;
    Vector2 ScreenToCanvas(Vector2 screen) const;
    // Inside the canvas, not on a bar.
    static bool OnCanvas(Vector2 canvas);
};

}  // namespace engine::ui
