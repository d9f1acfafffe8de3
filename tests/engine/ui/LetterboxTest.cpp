#include "engine/ui/Letterbox.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

TEST(Letterbox, FitsTheCanvasAndCentresIt) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {540, 960, 0.5f, 0, 0},     // the default window: exact fit
        {1000, 960, 0.5f, 230, 0},  // wide: bars left and right
        {1080, 2400, 1, 0, 240},    // tall: bars above and below
        {2160, 3840, 2, 0, 0},      // high density
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto lb = Letterbox::For(c.w, c.h);
        EXPECT_FLOAT_EQ(lb.scale, c.scale);
        EXPECT_FLOAT_EQ(lb.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(lb.offsetY, c.offsetY);
        // The canvas's corners land on the picture's corners.
        EXPECT_EQ(lb.CanvasToWindow({0, 0}), Vector2(c.offsetX, c.offsetY));
        EXPECT_EQ(lb.CanvasToWindow({kCanvasWidth, kCanvasHeight}), Vector2(c.w - c.offsetX, c.h - c.offsetY));
    }
}

TEST(Letterbox, ScreenAndCanvasConvertBothWays) {
    const auto lb = Letterbox::For(1000, 960);
    // Screen y runs up from the bottom; canvas y runs down from the top.
    EXPECT_EQ(lb.ScreenToCanvas({230, 960}), Vector2(0, 0));
    EXPECT_EQ(lb.ScreenToCanvas({770, 0}), Vector2(1080, 1920));
    EXPECT_EQ(lb.CanvasToScreen({540, 480}), Vector2(500, 720));
    for (Vector2 p : {Vector2(12, 34), Vector2(1079, 1), Vector2(540, 1919)}) {
        const Vector2 back = lb.ScreenToCanvas(lb.CanvasToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    EXPECT_FALSE(Letterbox::OnCanvas(lb.ScreenToCanvas({100, 500}))) << "on the left bar";
    EXPECT_TRUE(Letterbox::OnCanvas(lb.ScreenToCanvas({500, 500})));
}
