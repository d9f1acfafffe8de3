/*
 * Checks PlaceWindow by exact rectangles: each test fills a PlacementRequest with display areas
 * and, where it matters, a frame, a primary index or a saved rectangle. Without a saved rectangle
 * the answer is a centred 9:16 window of at most 540 x 960. With one, the window is kept, moved or
 * shrunk to suit the displays.
 */
#include "engine/window/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Edges may touch, because a fitted window fills its room completely in one direction.
bool inside(const ScreenRect& r, const ScreenRect& area) {
    return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h;
}
std::string show(const ScreenRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}
}  // namespace

TEST(WindowPlacement, FirstWindowFitsTheUsableAreaInItsShapeAndIsCentred) {
    struct Case {
        const char* what;
        ScreenRect usable;
        WindowFrame frame;
        ScreenRect expected;
    };
    // In the second row the title bar takes 37 of 741 rows, leaving 704 from y = 27 + 37 = 64. The
    // width is then 704 * 9 / 16 = 396 and x = (1366 - 396) / 2 = 485.
    const Case cases[] = {
        {"a 1366 x 768 screen", {0, 0, 1366, 768}, {}, {467, 0, 432, 768}},
        {"a panel on top and a title bar", {0, 27, 1366, 741}, {0, 37, 0, 0}, {485, 64, 396, 704}},
        {"a tall screen keeps the wanted size", {0, 0, 1440, 2560}, {}, {450, 800, 540, 960}},
        {"a narrow usable area limits the width", {100, 0, 360, 2000}, {2, 30, 2, 2}, {102, 697, 356, 633}},
    };
    for (const Case& c : cases) {
        PlacementRequest q;
        q.displays = {c.usable};
        q.frame = c.frame;
        const ScreenRect r = PlaceWindow(q);
        EXPECT_EQ(r, c.expected) << c.what << ": " << show(r);
        // Whole pixels miss the ratio slightly: 356 / 633 is 0.5624, not 0.5625.
        EXPECT_NEAR(static_cast<double>(r.w) / r.h, 9.0 / 16, 0.002) << c.what;
        const ScreenRect room{c.usable.x + c.frame.left, c.usable.y + c.frame.top,
                              c.usable.w - c.frame.left - c.frame.right, c.usable.h - c.frame.top - c.frame.bottom};
        EXPECT_TRUE(inside(r, room)) << c.what;
    }
}

TEST(WindowPlacement, FirstWindowOpensOnThePrimaryDisplay) {
    PlacementRequest q;
    q.displays = {{0, 0, 1920, 1080}, {1920, 0, 1366, 768}};
    q.primary = 1;
    EXPECT_EQ(PlaceWindow(q), (ScreenRect{2387, 0, 432, 768}));
}

TEST(WindowPlacement, SavedWindowComesBackAsItWasWhileItIsOnADisplay) {
    PlacementRequest q;
    q.displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    for (const ScreenRect saved : {ScreenRect{100, 50, 700, 900}, ScreenRect{2000, 20, 500, 500}}) {
        q.saved = saved;
        EXPECT_EQ(PlaceWindow(q), saved) << show(saved);
    }
}

TEST(WindowPlacement, SavedWindowOffTheDisplayIsBroughtBackAndShrunk) {
    struct Case {
        const char* what;
        ScreenRect saved;
        // Shrinking keeps the saved shape: 600 x 1200 on 768 rows is scaled by 0.64 to 384 x 768.
        // A window that merely hangs over the right edge is moved, to 1366 - 400 = 966.
        ScreenRect expected;
    };
    // One 1366 x 768 display left, where a larger one or a second one used to be.
    const Case cases[] = {
        {"hanging off the right and bottom", {1200, 600, 400, 400}, {966, 368, 400, 400}},
        {"on a display that is gone", {3000, 100, 540, 960}, {467, 0, 432, 768}},
        {"taller than the display now", {100, 0, 600, 1200}, {100, 0, 384, 768}},
        {"above and left of the display", {-300, -200, 400, 500}, {0, 0, 400, 500}},
    };
    for (const Case& c : cases) {
        PlacementRequest q;
        q.displays = {{0, 0, 1366, 768}};
        q.saved = c.saved;
        const ScreenRect r = PlaceWindow(q);
        EXPECT_EQ(r, c.expected) << c.what << ": " << show(r);
    }
}

TEST(WindowPlacement, SavedWindowMovesToTheDisplayItOverlapsMost) {
    PlacementRequest q;
    q.displays = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    q.saved = ScreenRect{1800, 100, 600, 800};  // mostly on the second display
    // 120 of the 600 columns lie on the first display and 480 on the second, whose left edge is
    // 1920.
    EXPECT_EQ(PlaceWindow(q), (ScreenRect{1920, 100, 600, 800}));
}

TEST(WindowPlacement, NeverSmallerThanTheMinimumNorWithoutADisplay) {
    PlacementRequest q;
    q.displays = {{0, 0, 160, 200}};
    // The minimum of 180 x 320 wins over the display, so the window may overhang it.
    EXPECT_EQ(PlaceWindow(q), (ScreenRect{0, 0, 180, 320}));
    q.displays.clear();
    EXPECT_EQ(PlaceWindow(q), (ScreenRect{0, 0, 540, 960}));
}
