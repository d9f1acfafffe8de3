#include "engine/window/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

long overlap(const ScreenRect& a, const ScreenRect& b) {
    const long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The room a window's inside has on `area` once its frame is drawn.
ScreenRect inner(const ScreenRect& area, const WindowFrame& f) {
    return {area.x + f.left, area.y + f.top, std::max(1, area.w - f.left - f.right),
            std::max(1, area.h - f.top - f.bottom)};
}

bool within(const ScreenRect& r, const ScreenRect& room) {
    return r.x >= room.x && r.y >= room.y && r.x + r.w <= room.x + room.w && r.y + r.h <= room.y + room.h;
}

// `w` x `h` scaled down (never up) to fit `room`, keeping its shape, not below the minimum.
void fit(int& w, int& h, const ScreenRect& room, int minW, int minH) {
    const double scale = std::min({1.0, static_cast<double>(room.w) / w, static_cast<double>(room.h) / h});
    w = std::max(minW, std::min(room.w, static_cast<int>(std::lround(w * scale))));
    h = std::max(minH, std::min(room.h, static_cast<int>(std::lround(h * scale))));
}

}  // namespace

ScreenRect PlaceWindow(const PlacementRequest& q) {
    if (q.displays.empty()) return {0, 0, std::max(q.width, 1), std::max(q.height, 1)};
    const int primary = std::clamp(q.primary, 0, static_cast<int>(q.displays.size()) - 1);
    const bool saved = q.saved && q.saved->w > 0 && q.saved->h > 0;
    ScreenRect r = saved ? *q.saved : ScreenRect{0, 0, std::max(q.width, 1), std::max(q.height, 1)};
    int on = primary;
    long best = 0;
    if (saved) {
        for (size_t i = 0; i < q.displays.size(); ++i) {
            const ScreenRect room = inner(q.displays[i], q.frame);
            if (within(r, room)) return r;
            if (const long o = overlap(r, room); o > best) best = o, on = static_cast<int>(i);
        }
    }
    const ScreenRect room = inner(q.displays[static_cast<size_t>(on)], q.frame);
    fit(r.w, r.h, room, q.minWidth, q.minHeight);
    if (best > 0) {
        // Back onto the display, as little moved as can be.
        r.x = std::clamp(r.x, room.x, std::max(room.x, room.x + room.w - r.w));
        r.y = std::clamp(r.y, room.y, std::max(room.y, room.y + room.h - r.h));
    } else {
        // A first window, or one whose display is gone: the middle of the primary display.
        r.x = room.x + std::max(0, (room.w - r.w) / 2);
        r.y = room.y + std::max(0, (room.h - r.h) / 2);
    }
    return r;
}

}  // namespace engine
