/*
 * Checks how PointerRouter gives each gesture either to the UI or to the InputModule, where it
 * becomes a touch and, for the mouse, a button. The filter's answer to the press decides for the
 * whole gesture. Each call carries two positions: the last, in canvas points, goes to the filter,
 * while the first is what Input reports.
 */
#include "engine/input/PointerRouter.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;
// kButton lies inside the area onButton tests for, and kPlay lies outside it.
const Vector2 kButton(1000, 100), kPlay(500, 1000);  // canvas points
bool onButton(Vector2 canvas) { return canvas.x > 900 && canvas.y < 200; }
}  // namespace

TEST(PointerRouter, UiTakesAButtonPressAndTheWholeGestureFromThePlay) {
    Engine eng;
    auto& input = eng.module<InputModule>();
    PointerRouter router(input);
    std::vector<TouchPhase> uiSaw;
    router.uiPointerFilter = [&](Vector2 canvas, TouchPhase phase) {
        uiSaw.push_back(phase);
        // True only for the press on the button. The later Moved and Ended calls get false, so the
        // touch count staying at 0 shows that the router remembers its first answer.
        return phase == TouchPhase::Began && onButton(canvas);
    };
    router.Press(PointerRouter::kMouse, {500, 900}, kButton);
    eng.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0) << "pressing pause must not start a cut";
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Sliding off the button onto the play is still the button's gesture.
    router.Move(PointerRouter::kMouse, {200, 300}, kPlay);
    router.Release(PointerRouter::kMouse, {200, 300}, kPlay);
    eng.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
    // The filter hears of the rest of a gesture it took, so the UI can follow the drag and see the
    // release.
    EXPECT_EQ(uiSaw, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));

    // A press the UI lets go is touch 0, and the left button.
    router.Press(PointerRouter::kMouse, {250, 480}, kPlay);
    eng.Step(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(250, 480));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    router.Move(PointerRouter::kMouse, {260, 500}, kPlay);
    eng.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    router.Release(PointerRouter::kMouse, {270, 520}, kPlay);
    eng.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 520));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST(PointerRouter, FingersTakeTheLowestFreeIndexAndFocusLossCancelsThem) {
    Engine eng;
    PointerRouter router(eng.module<InputModule>());
    // The first arguments are pointer ids. Touch indices follow the order of pressing, not the
    // size of the id.
    router.Press(41, {10, 10}, kPlay);
    router.Press(7, {20, 20}, kPlay);
    EXPECT_EQ(router.TouchIndexOf(41), 0);
    EXPECT_EQ(router.TouchIndexOf(7), 1);
    eng.Step(kFrame);
    router.Release(41, {10, 10}, kPlay);
    eng.Step(kFrame);
    // Finger 7 is still down and keeps index 1, so the new finger fills the gap at 0 and isn't
    // given 2.
    router.Press(99, {30, 30}, kPlay);
    EXPECT_EQ(router.TouchIndexOf(99), 0) << "index 0 is free again";
    eng.Step(kFrame);
    router.CancelAll();
    eng.Step(kFrame);
    // The router has let go of both pointers, but Input still shows them for one frame as
    // Canceled, so components can drop what they were doing.
    ASSERT_EQ(Input::touchCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Input::GetTouch(i).phase, TouchPhase::Canceled);
    EXPECT_EQ(router.TouchIndexOf(7), -1);
    eng.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
}
