#pragma once
// Where the 9:16 play area sits inside a window of any shape, and the mappings
// between window points, drawable pixels, the game's screen (the Screen and
// touch coordinates), the world and the UI's reference canvas.
#include "engine/core/Math.h"

namespace engine {

struct Letterbox {
    static constexpr float kAspect = 9.0f / 16.0f;  // width over height
    static constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;

    // Drawable pixels (origin top-left); high-DPI windows have more of them than window points.
    int drawableWidth = 540, drawableHeight = 960;
    float windowWidth = 540, windowHeight = 960;  // window points
    // The play area in drawable pixels (origin top-left), whole pixels.
    int viewX = 0, viewY = 0, viewWidth = 540, viewHeight = 960;

    // Centres the largest 9:16 area that fits; bars take the rest.
    static Letterbox Fit(int drawableWidth, int drawableHeight, float windowWidth, float windowHeight);

    // Window point (origin top-left) to screen pixel (origin bottom-left of the play area).
    Vector2 WindowToScreen(Vector2 window) const;
    Vector2 ScreenToWindow(Vector2 screen) const;
    // Screen pixel to drawable pixel (origin top-left).
    Vector2 ScreenToDrawable(Vector2 screen) const;

    // World to drawable pixels for a camera at `center` showing `halfHeight` units above and below it.
    Vector2 WorldToDrawable(Vector2 world, Vector2 center, float halfHeight) const;
    Vector2 DrawableToWorld(Vector2 drawable, Vector2 center, float halfHeight) const;
    // Drawable pixels per world unit.
    float PixelsPerUnit(float halfHeight) const;

    // Reference canvas (1080 x 1920, origin top-left) to drawable pixels and back.
    Vector2 CanvasToDrawable(Vector2 canvas) const;
    Vector2 DrawableToCanvas(Vector2 drawable) const;
    Vector2 WindowToCanvas(Vector2 window) const;
    // Drawable pixels per canvas pixel.
    float CanvasScale() const { return static_cast<float>(viewWidth) / kCanvasWidth; }
};

}  // namespace engine
