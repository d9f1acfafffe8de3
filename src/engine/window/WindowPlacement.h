#pragma once
// Where the game window opens: a first window fits the usable area of its display
// (panels and docks left out), and a window remembered from an earlier run comes
// back where it was unless that is no longer on a display.
#include <optional>
#include <vector>

namespace engine {

// Screen coordinates, origin top-left; for a window, its inside (what SDL places).
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

// What the window manager draws round a window (title bar, borders).
struct WindowFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct PlacementRequest {
    std::vector<ScreenRect> displays;  // usable area of each display
    int primary = 0;                   // the display a first window opens on
    int width = 540, height = 960;     // a first window's size, whose shape it keeps
    int minWidth = 180, minHeight = 320;
    std::optional<ScreenRect> saved;  // the window as the last run left it
    WindowFrame frame;
};

// A first window: the wanted size, scaled down to fit the primary display's usable area
// with its frame, centred there. A saved one keeps its place and size while it lies within a
// display; otherwise it moves onto the display it overlaps most (the primary when none) and
// shrinks, keeping its shape, until it fits.
ScreenRect PlaceWindow(const PlacementRequest& request);

}  // namespace engine
