/*
 * Turns a HudState into draw items laid out on a 1080 by 1920 canvas and appends them to the
 * caller's list. Items are pushed back to front, so the order of the pushes decides what covers
 * what. The hit test uses the same button constants as the drawing, so moving the button moves
 * both.
 */
#include "app/PlayHud.h"

#include <algorithm>

namespace Quellora::app {

namespace {

using engine::Color;
using engine::ui::DrawKind;
using engine::ui::FillMethod;
using engine::ui::UiDrawItem;

constexpr float kPauseX = 950, kPauseY = 150, kPauseSize = 100;
// A finger is wider than the picture: the button takes presses a little outside it.
constexpr float kPauseMargin = 20;

UiDrawItem box(float x, float y, float w, float h, Color c) {
    UiDrawItem it;
    it.kind = DrawKind::Image;
    it.x = x;
    it.y = y;
    it.width = w;
    it.height = h;
    it.color = c;
    return it;
}

UiDrawItem label(float x, float y, float w, float h, const std::string& text, float size, Color c) {
    UiDrawItem it = box(x, y, w, h, c);
    it.kind = DrawKind::Text;
    it.text = text;
    it.fontSize = size;
    it.bold = true;
    return it;
}

}  // namespace

bool HitsPauseButton(engine::Vector2 p) {
    // With the margin, x from 930 to 1070 and y from 130 to 270 count as a press, edges included.
    return p.x >= kPauseX - kPauseMargin && p.x <= kPauseX + kPauseSize + kPauseMargin &&
           p.y >= kPauseY - kPauseMargin && p.y <= kPauseY + kPauseSize + kPauseMargin;
}

void BuildPlayHud(const HudState& s, engine::ui::UiDrawList& out) {
    // Temperature gauge above the temperature label: cool yellow to fever red.
    const float fill = std::clamp(s.temperatureFill, 0.0f, 1.0f);
    out.push_back(box(240, 1770, 600, 44, Color(0, 0, 0, 0.35f)));
    // The bar sits 6 units inside its backing on each side. Green and blue fall as it fills: 0.85
    // and 0.3 when empty, 0.55 and 0.2 at half, 0.25 and 0.1 when full.
    UiDrawItem bar = box(246, 1776, 588, 32, Color(1.0f, 0.85f - 0.6f * fill, 0.3f - 0.2f * fill, 0.95f));
    bar.fill = FillMethod::Horizontal;
    bar.fillAmount = fill;
    out.push_back(bar);

    out.push_back(box(kPauseX, kPauseY, kPauseSize, kPauseSize, Color(0, 0, 0, 0.3f)));
    if (s.paused) {
        out.push_back(label(kPauseX, kPauseY, kPauseSize, kPauseSize, ">", 70, Color::White()));
    } else {
        // Two bars 14 wide, at 28 and 58, leave 28 free on either side of the 100-unit button.
        out.push_back(box(kPauseX + 28, kPauseY + 22, 14, 56, Color::White()));
        out.push_back(box(kPauseX + 58, kPauseY + 22, 14, 56, Color::White()));
    }
    if (s.paused) {
        // Pushed after the gauge and the button, so the shade dims them as well.
        out.push_back(box(0, 0, 1080, 1920, Color(0, 0, 0, 0.45f)));
        out.push_back(label(0, 860, 1080, 200, "Paused", 110, Color::White()));
    }
    if (!s.banner.empty()) {
        out.push_back(box(90, 840, 900, 240, Color(0, 0, 0, 0.55f)));
        out.push_back(label(90, 840, 900, 240, s.banner, 80, Color::White()));
    }
}

}  // namespace Quellora::app
