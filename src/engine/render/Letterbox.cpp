/*
 * Fits a 9:16 play area into a drawable of any shape and converts points between the coordinate
 * spaces around it. Fit works out the sizes and offsets, and the conversions then only read them.
 * Drawable pixels are the hub: window points scale into them, the canvas maps onto the play area
 * inside them, and screen and world points have their y turned over, since those spaces grow
 * upward while drawable y grows downward.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::Fit(int drawableWidth, int drawableHeight, float windowWidth, float windowHeight) {
    Letterbox b;
    // Every size is made positive here because the conversions divide by it; a missing window size
    // falls back to one point per drawable pixel.
    b.drawableWidth = std::max(drawableWidth, 1);
    b.drawableHeight = std::max(drawableHeight, 1);
    b.windowWidth = windowWidth > 0 ? windowWidth : static_cast<float>(b.drawableWidth);
    b.windowHeight = windowHeight > 0 ? windowHeight : static_cast<float>(b.drawableHeight);
    const float w = static_cast<float>(b.drawableWidth), h = static_cast<float>(b.drawableHeight);
    // Wider than 9:16 fills the height and puts the bars left and right: 1920 x 1080 gives a view
    // 1080 high and lround(607.5) = 608 wide, with viewX = 656.
    if (w / h > kAspect) {
        b.viewHeight = b.drawableHeight;
        b.viewWidth = std::max(1, static_cast<int>(std::lround(h * kAspect)));
    } else {
        b.viewWidth = b.drawableWidth;
        b.viewHeight = std::max(1, static_cast<int>(std::lround(w / kAspect)));
    }
    // Integer division, so an odd leftover pixel goes to the right or bottom bar.
    b.viewX = (b.drawableWidth - b.viewWidth) / 2;
    b.viewY = (b.drawableHeight - b.viewHeight) / 2;
    return b;
}

Vector2 Letterbox::WindowToScreen(Vector2 window) const {
    const float sx = static_cast<float>(drawableWidth) / windowWidth;
    const float sy = static_cast<float>(drawableHeight) / windowHeight;
    const float dx = window.x * sx - static_cast<float>(viewX);
    const float dy = window.y * sy - static_cast<float>(viewY);
    // Nothing is clamped: a point over a bar comes out negative or past the view's size.
    return {dx, static_cast<float>(viewHeight) - dy};
}

Vector2 Letterbox::ScreenToDrawable(Vector2 screen) const {
    return {screen.x + static_cast<float>(viewX),
            static_cast<float>(viewHeight) - screen.y + static_cast<float>(viewY)};
}

Vector2 Letterbox::ScreenToWindow(Vector2 screen) const {
    const Vector2 d = ScreenToDrawable(screen);
    return {d.x * windowWidth / static_cast<float>(drawableWidth),
            d.y * windowHeight / static_cast<float>(drawableHeight)};
}

float Letterbox::PixelsPerUnit(float halfHeight) const {
    // A 960-pixel view with halfHeight 5 gives 96 pixels per unit; the fallback of 1 keeps
    // DrawableToWorld from dividing by zero.
    return halfHeight > 0 ? static_cast<float>(viewHeight) / (2 * halfHeight) : 1.0f;
}

Vector2 Letterbox::WorldToDrawable(Vector2 world, Vector2 center, float halfHeight) const {
    const float ppu = PixelsPerUnit(halfHeight);
    return {static_cast<float>(viewX) + static_cast<float>(viewWidth) * 0.5f + (world.x - center.x) * ppu,
            static_cast<float>(viewY) + static_cast<float>(viewHeight) * 0.5f - (world.y - center.y) * ppu};
}

Vector2 Letterbox::DrawableToWorld(Vector2 drawable, Vector2 center, float halfHeight) const {
    const float ppu = PixelsPerUnit(halfHeight);
    return {center.x + (drawable.x - static_cast<float>(viewX) - static_cast<float>(viewWidth) * 0.5f) / ppu,
            center.y - (drawable.y - static_cast<float>(viewY) - static_cast<float>(viewHeight) * 0.5f) / ppu};
}

Vector2 Letterbox::CanvasToDrawable(Vector2 canvas) const {
    return {static_cast<float>(viewX) + canvas.x * static_cast<float>(viewWidth) / kCanvasWidth,
            static_cast<float>(viewY) + canvas.y * static_cast<float>(viewHeight) / kCanvasHeight};
}

Vector2 Letterbox::DrawableToCanvas(Vector2 drawable) const {
    return {(drawable.x - static_cast<float>(viewX)) * kCanvasWidth / static_cast<float>(viewWidth),
            (drawable.y - static_cast<float>(viewY)) * kCanvasHeight / static_cast<float>(viewHeight)};
}

Vector2 Letterbox::WindowToCanvas(Vector2 window) const {
    return DrawableToCanvas({window.x * static_cast<float>(drawableWidth) / windowWidth,
                             window.y * static_cast<float>(drawableHeight) / windowHeight});
}

}  // namespace engine
