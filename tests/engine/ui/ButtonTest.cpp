/*
 * Plays presses on a button at a known canvas spot and checks the clicks, states and looks that
 * follow. One test sends raw touches through the input module, frame by frame; the others hand
 * pointer phases straight to the UI in canvas coordinates. The value returned by HandlePointer
 * tells whether the UI took the pointer, and clicks and states are read right after it. Looks are
 * read from the draw list instead, so an engine step has to come between the press and that check.
 */
#include "engine/ui/Button.h"

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"

using namespace uitest;

namespace {

// A 200 x 100 button at canvas (100, 200), played through real touches.
struct ButtonFixture : UiFixture {
    // Raised through the address given to MakeButton, so it counts the clicks the button reports.
    int clicks = 0;
    Button* button = MakeButton("ok", {100, 200}, {200, 100}, &clicks);

    Vector2 Screen(Vector2 canvasPos) { return ui.CanvasToScreen(canvasPos); }
};

}  // namespace

// The button covers x 100 to 300 and y 200 to 300 on the canvas, whatever the window's size, so
// the same canvas points must hit or miss at every resolution.
TEST_F(ButtonFixture, HitTestFollowsTheScaledCanvas) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{540, 960}, Case{1000, 960}, Case{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        input.setResolution(c.w, c.h);
        const auto lb = Letterbox::Fit(c.w, c.h);
        // Counted afresh for each window, so the 2 expected below is one click for each of the two
        // corners.
        clicks = 0;
        // Just inside each corner, then just outside each edge.
        for (Vector2 p : {Vector2(101, 201), Vector2(299, 299)}) {
            // The point goes out to the surface and back, so an error in this window's scale or
            // offset would move it off the button.
            EXPECT_TRUE(ui.HandlePointer(TouchPhase::Began, lb.SurfaceToCanvas(lb.CanvasToSurface(p))));
            EXPECT_TRUE(ui.HandlePointer(TouchPhase::Ended, p));
        }
        EXPECT_EQ(clicks, 2);
        // One pixel beyond the left, right, top and bottom edges in turn.
        for (Vector2 p : {Vector2(99, 250), Vector2(301, 250), Vector2(200, 199), Vector2(200, 301)})
            EXPECT_FALSE(ui.HandlePointer(TouchPhase::Began, lb.SurfaceToCanvas(lb.CanvasToSurface(p))));
    }
}

TEST_F(ButtonFixture, TouchesThroughTheInputModuleOnAWideWindow) {
    input.setResolution(1000, 960);
    // The button's middle, canvas (200, 250): 230 + 100 across, 960 - 125 up.
    input.BeginTouch(0, {330, 835});
    // The touch reaches the button only when a frame runs, so each change of the touch is followed
    // by a step before anything is checked.
    eng.Step(kFrame);
    EXPECT_TRUE(ui.TouchTaken(0));
    EXPECT_EQ(button->state(), ButtonState::Pressed);
    // Canvas (220, 260): (340 - 230) / 0.5 across and (960 - 830) / 0.5 down. That is still on the
    // button, so letting go here counts as a click.
    input.MoveTouch(0, {340, 830});
    eng.Step(kFrame);
    EXPECT_TRUE(ui.TouchTaken(0)) << "the press keeps its touch";
    input.EndTouch(0);
    eng.Step(kFrame);
    EXPECT_TRUE(ui.TouchTaken(0)) << "through the frame it ends in";
    EXPECT_EQ(clicks, 1);
    // One frame after its end the touch is given up, and its id no longer counts as the UI's.
    eng.Step(kFrame);
    EXPECT_FALSE(ui.TouchTaken(0));

    // The same spot as on a 540-wide window lies on the bar here: the play gets it.
    input.BeginTouch(1, {100, 835});
    // Canvas x is (100 - 230) / 0.5 = -260, left of the canvas.
    eng.Step(kFrame);
    EXPECT_FALSE(ui.TouchTaken(1));
    input.EndTouch(1);
    eng.Step(kFrame);
    EXPECT_EQ(clicks, 1);
}

// The button must be under the pointer when it goes down. Here the press starts on empty canvas,
// so nothing holds it, and moving onto the button and letting go there is refused as well.
TEST_F(ButtonFixture, APressThatBeganElsewhereNeverClicks) {
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Began, {600, 600}));
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Moved, {200, 250}));
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Ended, {200, 250}));
    EXPECT_EQ(clicks, 0);
}

// A press stays with its button wherever the finger goes, so moves outside still return true.
// Whether it clicks depends on where it ends, and a cancel drops it even over the button.
TEST_F(ButtonFixture, LeavingOrCancellingThePressDropsTheClick) {
    ASSERT_TRUE(ui.HandlePointer(TouchPhase::Began, {200, 250}));
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Moved, {600, 600}));
    EXPECT_EQ(button->state(), ButtonState::Normal) << "the pressed look goes when the finger leaves";
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Moved, {210, 250}));
    EXPECT_EQ(button->state(), ButtonState::Pressed) << "and comes back with it";
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Moved, {600, 600}));
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Ended, {600, 600})) << "the touch stays the UI's";
    EXPECT_EQ(clicks, 0);

    ASSERT_TRUE(ui.HandlePointer(TouchPhase::Began, {200, 250}));
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Canceled, {200, 250}));
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Ended, {200, 250})) << "a cancelled press is over";
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->state(), ButtonState::Normal);
}

TEST_F(ButtonFixture, DisabledButtonsTakeNoPressAndLookIt) {
    button->interactable = false;
    eng.Step(kFrame);
    EXPECT_EQ(button->state(), ButtonState::Disabled);
    // The disabled look reaches the draw list as half alpha.
    EXPECT_FLOAT_EQ(Only("ok").color.a, 0.5f);
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Began, {200, 250}));
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Ended, {200, 250}));
    EXPECT_EQ(clicks, 0);

    // Made unusable in the middle of a press: the press ends without a click.
    button->interactable = true;
    ASSERT_TRUE(ui.HandlePointer(TouchPhase::Began, {200, 250}));
    button->interactable = false;
    // No frame runs between the change and the release, so the button's usability has to be looked
    // at when the press ends. The UI still takes the release; only the click is dropped.
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Ended, {200, 250}));
    button->interactable = true;
    ASSERT_TRUE(ui.HandlePointer(TouchPhase::Began, {200, 250}));
    button->gameObject().SetActive(false);
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Ended, {200, 250}));
    EXPECT_EQ(clicks, 0);

    button->gameObject().SetActive(true);
    // The group sits on the canvas object, above the button, whose own interactable flag is true
    // again by now.
    canvasObject->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Began, {200, 250})) << "a locked group locks its buttons";
    EXPECT_EQ(button->state(), ButtonState::Disabled);
}

TEST_F(ButtonFixture, LooksTintOrSwapOnTheTargetImage) {
    button->pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button->gameObject().GetComponent<Image>()->color = Color(1, 0, 0, 1);
    eng.Step(kFrame);
    EXPECT_EQ(Only("ok").color, Color(1, 0, 0, 1));
    ui.HandlePointer(TouchPhase::Began, {200, 250});
    eng.Step(kFrame);
    // The tint multiplies the image's own colour channel by channel: 0.5 x 1, 0.5 x 0, 0.5 x 0,
    // and alpha 1 x 1.
    EXPECT_EQ(Only("ok").color, Color(0.5f, 0, 0, 1));

    // The press from above is still held, so the new transition has to show on a button that is
    // already down.
    button->transition = ButtonTransition::SpriteSwap;
    button->pressedSprite = "ok_down";
    eng.Step(kFrame);
    EXPECT_EQ(Only("ok_down").color, Color(1, 0, 0, 1)) << "a swap leaves the colour alone";
    ui.HandlePointer(TouchPhase::Ended, {200, 250});
    eng.Step(kFrame);
    // Letting go brings back the image's own sprite, so the swap must not have overwritten it.
    EXPECT_EQ(Drawn("ok").size(), 1u);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, TheTopmostElementGetsThePress) {
    int overClicks = 0;
    // A second button half over the first, and a child icon of the second.
    Button* over = MakeButton("over", {200, 200}, {200, 100}, &overClicks);
    auto* icon = Element("icon", {150, 0}, {100, 50}, &over->gameObject());
    icon->AddComponent<Image>();
    // The second button spans x 200 to 400, so x 250 lies on both; the later sibling is on top and
    // takes the press.
    ASSERT_TRUE(ui.HandlePointer(TouchPhase::Began, {250, 250}));
    ui.HandlePointer(TouchPhase::Ended, {250, 250});
    ASSERT_TRUE(ui.HandlePointer(TouchPhase::Began, {380, 220})) << "the icon is part of its button";
    ui.HandlePointer(TouchPhase::Ended, {380, 220});
    EXPECT_EQ(overClicks, 2);
    EXPECT_EQ(clicks, 0);

    // A panel with a raycast image shields what lies under it; without one, presses pass.
    auto* panel = Element("panel", {0, 0}, {1080, 1920});
    auto* shield = panel->AddComponent<Image>();
    // Only the first button lies under x 150, so the refusal comes from the panel, which covers
    // the whole canvas and was made last.
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Began, {150, 250}));
    shield->raycastTarget = false;
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Began, {150, 250}));
    ui.HandlePointer(TouchPhase::Ended, {150, 250});
    shield->raycastTarget = true;
    panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Began, {150, 250}));
    ui.HandlePointer(TouchPhase::Ended, {150, 250});
    // One click from each of the two ways of letting presses through.
    EXPECT_EQ(clicks, 2);

    // A canvas sorted above wins over one below, whatever order they were made in.
    int lowClicks = 0;
    auto* low = GameObject::Create("low canvas");
    // Made later, yet sorted below the main canvas; its button has the same rectangle as the first
    // one, so only the order decides.
    low->AddComponent<Canvas>()->sortingOrder = -1;
    canvas->sortingOrder = 0;
    panel->SetActive(false);
    MakeButton("low", {100, 200}, {200, 100}, &lowClicks, low);
    ASSERT_TRUE(ui.HandlePointer(TouchPhase::Began, {150, 250}));
    ui.HandlePointer(TouchPhase::Ended, {150, 250});
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(lowClicks, 0);
}

// The fixture's counter is a listener too, added first. Clearing removes it with the others, which
// is why clicks stays at 1 after the second press.
TEST_F(ButtonFixture, ListenersRunInOrderAndCanBeCleared) {
    std::string order;
    button->onClick.AddListener([&] { order += "a"; });
    button->onClick.AddListener([&] {
        order += "b";
        button->onClick.RemoveAllListeners();  // from inside a click: this click still finishes
    });
    button->onClick.AddListener([&] { order += "c"; });
    ui.HandlePointer(TouchPhase::Began, {200, 250});
    ui.HandlePointer(TouchPhase::Ended, {200, 250});
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(clicks, 1);
    ui.HandlePointer(TouchPhase::Began, {200, 250});
    ui.HandlePointer(TouchPhase::Ended, {200, 250});
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(clicks, 1);
}
