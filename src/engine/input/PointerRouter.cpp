/*
 * Turns raw pointer presses into either UI interaction or gameplay touches, deciding once at the
 * press and keeping that choice until the pointer is let go. A table of active pointers holds the
 * decision: index -1 for the UI, otherwise the touch index under which later moves and the release
 * are forwarded. A mouse press that reaches the play acts both as a touch and as button 0.
 */
#include "engine/input/PointerRouter.h"

#include <algorithm>

namespace engine {

PointerRouter::Active* PointerRouter::find(int64_t source) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const Active& a) { return a.source == source; });
    return it == active_.end() ? nullptr : &*it;
}

int PointerRouter::TouchIndexOf(int64_t source) const {
    for (const Active& a : active_)
        if (a.source == source) return a.index;
    return -1;
}

// Smallest index that no active pointer uses: with 0 and 2 taken it gives 1. UI entries hold -1
// and so block nothing.
int PointerRouter::freeIndex() const {
    for (int i = 0;; ++i)
        if (std::none_of(active_.begin(), active_.end(), [&](const Active& a) { return a.index == i; })) return i;
}

void PointerRouter::drop(int64_t source) {
    std::erase_if(active_, [&](const Active& a) { return a.source == source; });
}

void PointerRouter::Press(int64_t source, Vector2 screen, Vector2 canvas) {
    if (find(source)) Cancel(source);  // the platform lost the release
    if (uiPointerFilter && uiPointerFilter(canvas, TouchPhase::Began)) {
        active_.push_back({source, -1});
        return;
    }
    const int index = freeIndex();
    active_.push_back({source, index});
    input_.BeginTouch(index, screen);
    if (source == kMouse) input_.MouseDown(0, screen);
}

void PointerRouter::Move(int64_t source, Vector2 screen, Vector2 canvas) {
    // The mouse position follows every move, even with no press or while the UI holds it.
    if (source == kMouse) input_.MouseMove(screen);
    Active* a = find(source);
    if (!a) return;
    if (a->index < 0) {
        if (uiPointerFilter) uiPointerFilter(canvas, TouchPhase::Moved);
        return;
    }
    input_.MoveTouch(a->index, screen);
}

void PointerRouter::Release(int64_t source, Vector2 screen, Vector2 canvas) {
    Active* a = find(source);
    if (!a) return;
    const int index = a->index;
    // The entry goes before the callbacks below, so the index is copied first; `a` must not be
    // used from here on.
    drop(source);
    if (index < 0) {
        if (uiPointerFilter) uiPointerFilter(canvas, TouchPhase::Ended);
        return;
    }
    input_.MoveTouch(index, screen);
    input_.EndTouch(index);
    if (source == kMouse) input_.MouseUp(0, screen);
}

void PointerRouter::Cancel(int64_t source) {
    Active* a = find(source);
    if (!a) return;
    const int index = a->index;
    drop(source);
    if (index < 0) {
        if (uiPointerFilter) uiPointerFilter({-1, -1}, TouchPhase::Canceled);
        return;
    }
    input_.CancelTouch(index);
    if (source == kMouse) input_.MouseUp(0, input_.mousePosition());
}

// Comes to an end because Cancel drops the entry before it tells the UI or the input.
void PointerRouter::CancelAll() {
    while (!active_.empty()) Cancel(active_.back().source);
}

}  // namespace engine
