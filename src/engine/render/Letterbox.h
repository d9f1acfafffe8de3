#pragma once
// Where the 9:16 play area sits inside a window of any shape, and the mappings
// between window points, drawable pixels, the game's screen (the Screen and
// touch coordinates), the world and the UI's reference canvas (1080 x 1920,
// origin top-left, y down).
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
    // A surface that is its own window and drawable: the screen the UI reads touches
    // on, with the canvas fitted into it (bars on the sides that are too long).
    static Letterbox Fit(int width, int height) {
        return Fit(width, height, static_cast<float>(width), static_cast<float>(height));
    }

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
    // A point of the whole surface, y up from its bottom-left corner, to the canvas and back.
    Vector2 SurfaceToCanvas(Vector2 surface) const {
        return DrawableToCanvas({surface.x, static_cast<float>(drawableHeight) - surface.y});
    }
    Vector2 CanvasToSurface(Vector2 canvas) const {
        const Vector2 d = CanvasToDrawable(canvas);
        return {d.x, static_cast<float>(drawableHeight) - d.y};
    }
    // Inside the canvas, not on a bar.
    static bool OnCanvas(Vector2 canvas) {
        return canvas.x >= 0 && canvas.y >= 0 && canvas.x <= kCanvasWidth && canvas.y <= kCanvasHeight;
    }
    // Drawable pixels per canvas pixel.
    float CanvasScale() const { return static_cast<float>(viewWidth) / kCanvasWidth; }
};

}  // namespace engine
