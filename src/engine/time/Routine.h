#pragma once
// Routines: C++20 coroutines hosted by a component and driven by the frame loop.
//
//   engine::Routine Blink(float wait) {
//       co_await engine::WaitForSeconds{wait};
//       ...
//   }
//   component.StartRoutine(Blink(0.5f));
//
// Take parameters by value: the coroutine outlives the caller's frame.
#include <memory>

#include "engine/time/Coroutine.h"
#include "engine/time/RoutineHandle.h"

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;  // one owner of the coroutine frame
    ~Routine() { reset(); }
    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Waits until the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

// Waits this many seconds of game (scaled) time.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits until the end of the current frame (after rendering).
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};

}  // namespace engine
