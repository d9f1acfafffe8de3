/*
 * Checks how touch and mouse events queued on the InputModule turn into the state that components
 * read through Input. The tests queue events, step the Engine, and then compare what Watcher
 * recorded during Update or what the static calls report after the step. Events therefore show
 * nothing until a step has run.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// What a component saw of touch 0 and the mouse during Update.
struct Watcher : Component {
    // Starts at -1, so a Watcher that was never updated can't pass for one that saw no touches.
    int count = -1;
    Touch first;
    bool down = false, held = false, up = false;
    void Update() override {
        count = Input::touchCount();
        first = Input::GetTouch(0);
        down = Input::GetMouseButtonDown(0);
        held = Input::GetMouseButton(0);
        up = Input::GetMouseButtonUp(0);
    }
};

struct InputFixture : ::testing::Test {
    // Members are built in the order they are declared. The engine has to come first, since the
    // module is fetched from it and the object is created in it.
    Engine eng;
    InputModule& in = eng.module<InputModule>();
    Watcher* w = GameObject::Create("w")->AddComponent<Watcher>();
};

}  // namespace

TEST_F(InputFixture, TouchGoesThroughItsPhasesOneFrameAtATime) {
    in.BeginTouch(7, {100, 200});
    EXPECT_EQ(Input::touchCount(), 0) << "events wait for the next frame";
    eng.Step(kFrame);
    ASSERT_EQ(w->count, 1);
    EXPECT_EQ(w->first.fingerId, 7);
    EXPECT_EQ(w->first.phase, TouchPhase::Began);
    EXPECT_EQ(w->first.position, Vector2(100, 200));

    in.MoveTouch(7, {110, 190});
    in.MoveTouch(7, {130, 180});
    // From (100, 200) by way of (110, 190) to (130, 180) gives one Moved phase with the last
    // position and a delta of (30, -20).
    eng.Step(kFrame);
    EXPECT_EQ(w->first.phase, TouchPhase::Moved);
    EXPECT_EQ(w->first.position, Vector2(130, 180));
    EXPECT_EQ(w->first.deltaPosition, Vector2(30, -20)) << "moves within a frame add up";

    // With no event queued, a touch that is still down turns Stationary and its delta goes back to
    // zero.
    eng.Step(kFrame);
    EXPECT_EQ(w->first.phase, TouchPhase::Stationary);
    EXPECT_EQ(w->first.deltaPosition, Vector2(0, 0));

    in.EndTouch(7);
    eng.Step(kFrame);
    // The ended touch still counts for this one frame, which is the only chance Update has to see
    // the Ended phase.
    EXPECT_EQ(w->count, 1);
    EXPECT_EQ(w->first.phase, TouchPhase::Ended);
    eng.Step(kFrame);
    EXPECT_EQ(w->count, 0) << "an ended touch is gone the frame after";
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "out of range gives a default touch";
}

TEST_F(InputFixture, TouchesKeepTheOrderTheyBeganIn) {
    in.BeginTouch(5, {1, 1});
    eng.Step(kFrame);
    in.BeginTouch(2, {2, 2});
    eng.Step(kFrame);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    in.CancelTouch(5);
    eng.Step(kFrame);
    // A cancelled touch keeps its place for one frame, as an ended one does, and the later touches
    // move down only after that.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    eng.Step(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2) << "the second finger becomes touch 0";
    in.MoveTouch(99, {3, 3});  // a finger that is not down: ignored
    eng.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputFixture, QuickTapIsSeenBeginningThenEnding) {
    in.BeginTouch(0, {10, 10});
    in.EndTouch(0);
    in.MouseDown(0, {10, 10});
    in.MouseUp(0, {10, 10});
    // Press and release both arrive before this step. The release is held back to the next frame,
    // or Update would never see Began or the button going down.
    eng.Step(kFrame);
    EXPECT_EQ(w->first.phase, TouchPhase::Began);
    EXPECT_TRUE(w->down);
    EXPECT_TRUE(w->held);
    EXPECT_FALSE(w->up);
    eng.Step(kFrame);
    EXPECT_EQ(w->first.phase, TouchPhase::Ended);
    EXPECT_FALSE(w->down);
    EXPECT_FALSE(w->held);
    EXPECT_TRUE(w->up);
    eng.Step(kFrame);
    EXPECT_EQ(w->count, 0);
    EXPECT_FALSE(w->up);
}

TEST_F(InputFixture, MouseButtonsAndPosition) {
    in.MouseMove({40, 50});
    eng.Step(kFrame);
    EXPECT_EQ(Input::mousePosition(), Vector3(40, 50, 0));
    EXPECT_FALSE(w->held);
    in.MouseDown(0, {41, 51});
    eng.Step(kFrame);
    EXPECT_TRUE(w->down);
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    eng.Step(kFrame);
    EXPECT_FALSE(w->down);
    EXPECT_TRUE(w->held);
    in.MouseUp(0, {60, 70});
    eng.Step(kFrame);
    EXPECT_TRUE(w->up);
    EXPECT_FALSE(w->held);
    // No MouseMove was sent to (60, 70): the release itself carries the position.
    EXPECT_EQ(Input::mousePosition(), Vector3(60, 70, 0));
    // Button numbers outside the known range read as not held.
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_FALSE(Input::GetMouseButton(9));
}

TEST_F(InputFixture, ScreenDefaultsToPortraitAndRefusesNonsense) {
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(Screen::width(), 1080);
    // Made after the valid call, so a logged line can only come from the refused one.
    LogCapture log;
    Screen::SetResolution(0, 100);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_TRUE(log.contains("SetResolution"));
}
