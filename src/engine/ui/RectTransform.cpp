/*
 * Sets up anchored rectangles and resolves them against a parent rectangle.
 */
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void RectTransform::SetStretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With margins 20 left and 40 right in a parent 1000 wide, the width delta is -60 and the
    // position -10. Place then gives width 940, pivot at 490 and x = 490 - 470 = 20.
    sizeDelta = {-(left + right), -(top + bottom)};
    anchoredPosition = {(left - right) / 2, (top - bottom) / 2};
}

void RectTransform::SetFixed(Vector2 anchor, Vector2 pivot_, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivot_;
    anchoredPosition = position;
    sizeDelta = size;
}

Rect RectTransform::Place(const Rect& p) const {
    const Vector2 anchorMin = this->anchorMin, anchorMax = this->anchorMax, pivot = this->pivot;
    const Vector2 anchoredPosition = this->anchoredPosition, sizeDelta = this->sizeDelta;
    const float ax0 = p.x + anchorMin.x * p.width, ax1 = p.x + anchorMax.x * p.width;
    const float ay0 = p.y + anchorMin.y * p.height, ay1 = p.y + anchorMax.y * p.height;
    Rect r;
    r.width = ax1 - ax0 + sizeDelta.x;
    r.height = ay1 - ay0 + sizeDelta.y;
    // The pivot is placed within the anchor box first, then the corner is found by stepping back
    // the pivot's share of the final size.
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    r.x = px - pivot.x * r.width;
    r.y = py - pivot.y * r.height;
    return r;
}

}  // namespace engine::ui
