#pragma once
// Between the platform's pointers (mouse, fingers) and the play's touches: the
// UI sees every press first, and a press it takes (a button) stays the UI's
// until released, so it never reaches the play as a touch.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class PointerRouter {
public:
    // The mouse's source id; fingers use the platform's ids (never negative).
    static constexpr int64_t kMouse = -1;

    explicit PointerRouter(InputModule& input) : input_(input) {}

    // Set by the UI module: true takes the press (and the pointer until its release).
    // Later calls for a taken pointer get Moved and Ended (or Canceled); their result is ignored.
    std::function<bool(Vector2 canvasPos, TouchPhase phase)> uiPointerFilter;

    // Positions: `screen` in the game's screen pixels (origin bottom-left), `canvas` on the reference canvas.
    void Press(int64_t source, Vector2 screen, Vector2 canvas);
    void Move(int64_t source, Vector2 screen, Vector2 canvas);
    void Release(int64_t source, Vector2 screen, Vector2 canvas);
    void Cancel(int64_t source);
    // Every pointer lets go (the window lost focus).
    void CancelAll();

    // The touch index a pointer plays as; -1 when it has none (not pressed, or the UI's).
    int TouchIndexOf(int64_t source) const;

private:
    struct Active {
        int64_t source;
        int index;  // -1: taken by the UI
    };
    Active* find(int64_t source);
    int freeIndex() const;
    void drop(int64_t source);

    InputModule& input_;
    std::vector<Active> active_;
};

}  // namespace engine
