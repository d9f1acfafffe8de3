/*
 * Holds the touches, mouse buttons and screen size that game code reads through static calls,
 * which fall back to defaults when there is no engine or input module. Events queue up between
 * frames; BeginFrame clears the last frame's one-frame flags, then passes the queued events to
 * apply in order, holding some back so that a press and its release do not land in the same frame.
 * The lists of fingers touched and released this frame, filled by apply, help decide which wait.
 * Touches and buttons change only there, so readers see one picture all frame.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {

InputModule* currentInput() {
    Engine* e = Engine::currentOrNull();
    return e ? e->findModule<InputModule>() : nullptr;
}

bool validButton(int button) { return button >= 0 && button < InputModule::kMouseButtons; }

}  // namespace

int Input::touchCount() {
    auto* m = currentInput();
    return m ? static_cast<int>(m->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    auto* m = currentInput();
    if (!m || index < 0 || index >= static_cast<int>(m->touches().size())) return Touch{};
    return m->touches()[static_cast<size_t>(index)];
}

bool Input::GetMouseButtonDown(int button) {
    auto* m = currentInput();
    return m && m->mouseDown(button);
}
bool Input::GetMouseButton(int button) {
    auto* m = currentInput();
    return m && m->mouseHeld(button);
}
bool Input::GetMouseButtonUp(int button) {
    auto* m = currentInput();
    return m && m->mouseUp(button);
}
Vector3 Input::mousePosition() {
    auto* m = currentInput();
    return m ? Vector3(m->mousePosition()) : Vector3();
}

int Screen::width() {
    auto* m = currentInput();
    // The same 540 x 960 that InputModule starts with, so the answer without a module matches the
    // one before any resize.
    return m ? m->screenWidth() : 540;
}
int Screen::height() {
    auto* m = currentInput();
    return m ? m->screenHeight() : 960;
}
void Screen::SetResolution(int width, int height) {
    if (Engine* e = Engine::currentOrNull()) e->module<InputModule>().setResolution(width, height);
}

InputModule::InputModule(Engine&) {}

void InputModule::setResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen.SetResolution: size must be positive, got " + std::to_string(width) + " x " +
                   std::to_string(height));
        return;
    }
    width_ = width;
    height_ = height;
}

void InputModule::Queue(const InputEvent& e) {
    // The listener hears an event once, here; one held back in BeginFrame goes into queue_
    // directly and is not reported again.
    if (onQueued) onQueued(e);
    queue_.push_back(e);
}
void InputModule::BeginTouch(int fingerId, Vector2 p) { Queue({Kind::Begin, fingerId, p}); }
void InputModule::MoveTouch(int fingerId, Vector2 p) { Queue({Kind::Move, fingerId, p}); }
void InputModule::EndTouch(int fingerId) { Queue({Kind::End, fingerId, {}}); }
void InputModule::CancelTouch(int fingerId) { Queue({Kind::Cancel, fingerId, {}}); }
void InputModule::MouseDown(int button, Vector2 p) { Queue({Kind::MouseDown, button, p}); }
void InputModule::MouseMove(Vector2 p) { Queue({Kind::MouseMove, 0, p}); }
void InputModule::MouseUp(int button, Vector2 p) { Queue({Kind::MouseUp, button, p}); }

bool InputModule::mouseDown(int button) const { return validButton(button) && buttons_[button].down; }
bool InputModule::mouseHeld(int button) const { return validButton(button) && buttons_[button].held; }
bool InputModule::mouseUp(int button) const { return validButton(button) && buttons_[button].up; }

void InputModule::BeginFrame() {
    // Touches that ended last frame are gone; the rest rest until an event moves them.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // held is left alone, as it lasts from press to release.
    for (auto& b : buttons_) b.down = b.up = false;
    touchedThisFrame_.clear();
    releasedThisFrame_.clear();

    std::vector<Event> events;
    events.swap(queue_);
    std::vector<Event> later;
    std::vector<int> held;  // sources whose events wait for the next frame
    // One source for all buttons and moves, so once a release waits, the moves and presses after
    // it wait too and keep their order.
    constexpr int kMouse = -1000000;
    for (const auto& e : events) {
        const bool mouse = e.kind == Kind::MouseDown || e.kind == Kind::MouseMove || e.kind == Kind::MouseUp;
        const int source = mouse ? kMouse : e.id;
        // A press and its release in the same frame: the release waits a frame,
        // so a quick tap is still seen beginning (and so is what follows it).
        bool wait = std::find(held.begin(), held.end(), source) != held.end();
        if (!wait && (e.kind == Kind::End || e.kind == Kind::Cancel))
            wait = std::find(touchedThisFrame_.begin(), touchedThisFrame_.end(), e.id) != touchedThisFrame_.end();
        if (!wait && e.kind == Kind::MouseUp) wait = validButton(e.id) && buttons_[e.id].down;
        // A finger that lifted this frame cannot begin again in it. Begin, End, Begin queued
        // together for one finger take three frames: the first Begin now, the End in the next, the
        // second Begin in the one after.
        if (!wait && e.kind == Kind::Begin)
            wait = std::find(releasedThisFrame_.begin(), releasedThisFrame_.end(), e.id) != releasedThisFrame_.end();
        if (wait) {
            if (std::find(held.begin(), held.end(), source) == held.end()) held.push_back(source);
            later.push_back(e);
            continue;
        }
        apply(e);
    }
    // Put at the front, ahead of anything queued later, so each source's events stay in order.
    queue_.insert(queue_.begin(), later.begin(), later.end());
}

void InputModule::apply(const Event& e) {
    // Skips touches already ended or canceled: they stay in the list until the next BeginFrame and
    // may carry the same fingerId.
    auto find = [&](int id) {
        return std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) {
            return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
    };
    switch (e.kind) {
        case Kind::Begin: {
            auto it = find(e.id);
            if (it != touches_.end()) {
                // The platform lost the end of the previous contact: start over.
                it->position = e.pos;
                it->deltaPosition = {};
                it->phase = TouchPhase::Began;
            } else {
                touches_.push_back(Touch{e.id, e.pos, {}, TouchPhase::Began});
            }
            touchedThisFrame_.push_back(e.id);
            break;
        }
        case Kind::Move: {
            auto it = find(e.id);
            if (it == touches_.end()) break;  // a move without a touch: nothing to move
            // Adds up over several moves in one frame: from x 10 to 15 and then 22 gives 5 + 7 =
            // 12.
            it->deltaPosition += e.pos - it->position;
            it->position = e.pos;
            // A touch that began this frame stays Began even if it also moved, or components would
            // miss its start.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            break;
        }
        case Kind::End:
        case Kind::Cancel: {
            auto it = find(e.id);
            if (it == touches_.end()) break;
            it->phase = e.kind == Kind::End ? TouchPhase::Ended : TouchPhase::Canceled;
            releasedThisFrame_.push_back(e.id);
            break;
        }
        case Kind::MouseDown:
            mousePos_ = e.pos;
            // A second press of a button already held moves the pointer but gives no new down.
            if (validButton(e.id) && !buttons_[e.id].held) {
                buttons_[e.id].down = true;
                buttons_[e.id].held = true;
            }
            break;
        case Kind::MouseMove:
            mousePos_ = e.pos;
            break;
        case Kind::MouseUp:
            mousePos_ = e.pos;
            // A release without a press before it sets no up flag; for a button out of range only
            // the position counts.
            if (validButton(e.id) && buttons_[e.id].held) {
                buttons_[e.id].held = false;
                buttons_[e.id].up = true;
            }
            break;
    }
}

}  // namespace engine
