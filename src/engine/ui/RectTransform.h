#pragma once
// An element's rectangle, anchored to its parent's. Everything is in canvas
// pixels with the origin at the top-left and y down, anchors and pivot included:
// (0, 0) is the parent's top-left corner, (1, 1) its bottom-right.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/LayoutField.h"

namespace engine::ui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    // Edges included, so a press on a border counts.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
};

class RectTransform final : public Component {
public:
    // Corners of the anchor box, as fractions of the parent's rectangle.
    LayoutField<Vector2> anchorMin{Vector2{0.5f, 0.5f}}, anchorMax{Vector2{0.5f, 0.5f}};
    // The point of this rectangle that anchoredPosition places and that scale and rotation turn about.
    LayoutField<Vector2> pivot{Vector2{0.5f, 0.5f}};
    // From the pivot's place in the anchor box to the pivot.
    LayoutField<Vector2> anchoredPosition{Vector2{}};
    // Size beyond the anchor box: the whole size when both anchors meet.
    LayoutField<Vector2> sizeDelta{Vector2{100, 100}};

    // Fills the parent but for the given margins.
    void SetStretch(float left, float top, float right, float bottom);
    // A fixed-size rectangle whose pivot sits `position` away from the anchor point.
    void SetFixed(Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size);

    // Where this rectangle lies within a parent rectangle, before its own scale.
    Rect Place(const Rect& parent) const;
    // On the canvas after the last layout, every scale on the way included.
    const Rect& rect() const { return canvasRect_; }

private:
    friend class UiModule;
    Rect canvasRect_;
};

}  // namespace engine::ui
