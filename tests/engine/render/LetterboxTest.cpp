#include "engine/render/Letterbox.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
void expectNear(Vector2 a, Vector2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}
}  // namespace

TEST(Letterbox, FitsTheLargestPortraitAreaAndCentresIt) {
    struct Case {
        int w, h;
        int vx, vy, vw, vh;
    } cases[] = {
        {540, 960, 0, 0, 540, 960},       // exact
        {1080, 960, 270, 0, 540, 960},    // wide: bars left and right
        {540, 1200, 0, 120, 540, 960},    // tall: bars above and below
        {1920, 1080, 656, 0, 608, 1080},  // landscape full screen
    };
    for (const Case& c : cases) {
        const Letterbox b = Letterbox::Fit(c.w, c.h, static_cast<float>(c.w), static_cast<float>(c.h));
        EXPECT_EQ(b.viewX, c.vx) << c.w << "x" << c.h;
        EXPECT_EQ(b.viewY, c.vy) << c.w << "x" << c.h;
        EXPECT_EQ(b.viewWidth, c.vw) << c.w << "x" << c.h;
        EXPECT_EQ(b.viewHeight, c.vh) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, WindowPointsMapToScreenAndBack) {
    // A high-DPI window: 2 drawable pixels per point, with bars at the sides.
    const Letterbox b = Letterbox::Fit(2160, 1920, 1080, 960);
    ASSERT_EQ(b.viewWidth, 1080);
    ASSERT_EQ(b.viewX, 540);
    // The play area's top-left point is the screen's top-left pixel (origin bottom-left).
    expectNear(b.WindowToScreen({270, 0}), {0, 1920});
    expectNear(b.WindowToScreen({810, 960}), {1080, 0});
    expectNear(b.WindowToScreen({540, 480}), {540, 960});
    for (Vector2 p : {Vector2(300, 17), Vector2(700, 900), Vector2(10, 10)})
        expectNear(b.ScreenToWindow(b.WindowToScreen(p)), p);
}

TEST(Letterbox, WorldAndCanvasMapThroughThePlayArea) {
    const Letterbox b = Letterbox::Fit(1080, 960, 1080, 960);  // 540 x 960 play area from x = 270
    const Vector2 cam(0, 0);
    // Half-height 5: the top edge of the world is the play area's top row.
    expectNear(b.WorldToDrawable({0, 5}, cam, 5), {540, 0});
    expectNear(b.WorldToDrawable({0, -5}, cam, 5), {540, 960});
    expectNear(b.WorldToDrawable({2.8125f, 0}, cam, 5), {810, 480});
    // The camera's position is the centre.
    expectNear(b.WorldToDrawable({1, 1}, Vector2(1, 1), 5), {540, 480});
    EXPECT_FLOAT_EQ(b.PixelsPerUnit(5), 96);
    for (Vector2 w : {Vector2(-2.5f, 4.1f), Vector2(1.2f, -3.3f)})
        expectNear(b.DrawableToWorld(b.WorldToDrawable(w, cam, 5), cam, 5), w);

    expectNear(b.CanvasToDrawable({0, 0}), {270, 0});
    expectNear(b.CanvasToDrawable({1080, 1920}), {810, 960});
    expectNear(b.DrawableToCanvas(b.CanvasToDrawable({333, 1500})), {333, 1500});
    expectNear(b.WindowToCanvas({540, 480}), {540, 960});
    EXPECT_FLOAT_EQ(b.CanvasScale(), 0.5f);
}

TEST(Letterbox, ASurfaceTakesTouchesOnTheCanvasFittedIntoIt) {
    // Surface points run up from the bottom-left corner; canvas points down from its top-left.
    const Letterbox b = Letterbox::Fit(1000, 960);  // bars of 230 left and right
    expectNear(b.SurfaceToCanvas({230, 960}), {0, 0});
    expectNear(b.SurfaceToCanvas({770, 0}), {1080, 1920});
    expectNear(b.CanvasToSurface({540, 480}), {500, 720});
    for (Vector2 p : {Vector2(12, 34), Vector2(1079, 1), Vector2(540, 1919)})
        expectNear(b.SurfaceToCanvas(b.CanvasToSurface(p)), p);
    EXPECT_FALSE(Letterbox::OnCanvas(b.SurfaceToCanvas({100, 500}))) << "on the left bar";
    EXPECT_TRUE(Letterbox::OnCanvas(b.SurfaceToCanvas({500, 500})));
    // Tall, and dense: the canvas's corners land on the play area's.
    const Letterbox tall = Letterbox::Fit(1080, 2400);
    expectNear(tall.CanvasToSurface({0, 0}), {0, 2160});
    expectNear(tall.CanvasToSurface({1080, 1920}), {1080, 240});
    expectNear(Letterbox::Fit(2160, 3840).CanvasToSurface({1080, 1920}), {2160, 0});
}
