#pragma once
// What the UI toolkit hands the renderer each frame: flat, back to front, in
// reference-canvas pixels (1080 x 1920, origin top-left, y down). The toolkit
// never draws; a backend turns these into pixels, the null backend ignores them.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

enum class DrawKind { Image, Text };
enum class FillMethod { None, Horizontal, Radial360 };
enum class TextAlign { Left, Center, Right };

struct UiDrawItem {
    DrawKind kind = DrawKind::Image;
    float x = 0, y = 0, width = 0, height = 0;  // the element's rectangle
    float rotationDegrees = 0;                  // about the rectangle's centre
    Color color = Color::White();               // tint, alpha already includes canvas-group opacity
    // Image
    std::string sprite;  // art key; empty draws a plain coloured rectangle
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;      // 0..1
    bool fillFromEnd = false;  // horizontal: fill from the right; radial: clockwise from top
    float sliceLeft = 0, sliceTop = 0, sliceRight = 0, sliceBottom = 0;  // nine-slice borders, canvas px; 0: none
    // Text (already laid out as one run per colour/size/bold change)
    std::string text;  // UTF-8
    float fontSize = 40;
    bool bold = false;
    TextAlign align = TextAlign::Center;
};

using UiDrawList = std::vector<UiDrawItem>;

}  // namespace engine::ui
