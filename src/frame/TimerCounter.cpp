/*
 * Counts a length down by the fixed time step and reports through up to three callbacks. The
 * StartTimer variants all go through start, which replaces the length, state and callbacks
 * together; FixedUpdate then does the counting. Within a step the progress callback comes first,
 * then the seconds callback, then the end.
 */
#include "frame/TimerCounter.h"

#include <cmath>

#include "engine/core/FloatChars.h"
#include "engine/core/Math.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace CustomUtils {

namespace {
// Shortest plain decimal that reads back as the same float: "60", "1.5", "0.1", "10000000".
std::string floatText(float v) {
    char buf[64];
    auto res = engine::FloatToCharsFixed(buf, buf + sizeof buf, v);
    // The result is not null-terminated, so the string is built from the end pointer.
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("?");
}
}  // namespace

void TimerCounter::start(float length, EndTimer endFunc, EndEverySeconds endSecs, UpdatingPercentage updating) {
    // Catches NaN and both infinities, with which the timer would never count down properly to its
    // end.
    if (!std::isfinite(length)) {
        engine::Log::Error("TimerCounter: a countdown of " + floatText(length) +
                           " s can't run; it ends at the next step");
        length = 0;
    }
    maxTimer = length;
    timer = length;
    currentState = CounterState::RUN;
    step = 1.0f;
    _endTimerFunction = std::move(endFunc);
    _endEverySeconds = std::move(endSecs);
    _updating = std::move(updating);
}

void TimerCounter::StartTimer(float _maxTimer, EndTimer endFunc) {
    start(_maxTimer, std::move(endFunc), nullptr, nullptr);
}

void TimerCounter::StartTimerUpdateSeconds(float _maxTimer, EndTimer endFunc, EndEverySeconds endSecs) {
    start(_maxTimer, std::move(endFunc), std::move(endSecs), nullptr);
}

void TimerCounter::StartTimerUpdatePercentage(float _maxTimer, EndTimer endFunc, UpdatingPercentage updatingFunc) {
    start(_maxTimer, std::move(endFunc), nullptr, std::move(updatingFunc));
}

void TimerCounter::StopTimer() {
    currentState = CounterState::STOP;
    _endTimerFunction = nullptr;
    _endEverySeconds = nullptr;
}

// Acts only on a running timer, so pausing and continuing can't revive a stopped one.
void TimerCounter::PauseTimer() {
    if (currentState == CounterState::RUN) currentState = CounterState::PAUSE;
}

void TimerCounter::ContinueTimer() {
    if (currentState == CounterState::PAUSE) currentState = CounterState::RUN;
}

void TimerCounter::FixedUpdate() {
    switch (currentState) {
        case CounterState::STOP:
            timer = maxTimer;
            preTimer = maxTimer;
            return;
        case CounterState::PAUSE:
            return;
        case CounterState::RUN:
            break;
    }
    timer -= static_cast<double>(engine::Time::fixedDeltaTime()) * step;
    // With a length of 2 s and 1.5 s left, percent is 0.25. The last step goes slightly below
    // zero, so the final value can exceed 1.
    if (_updating) {
        // A zero-length countdown is done at once rather than dividing by zero.
        const float percent = maxTimer > 0 ? static_cast<float>(1.0 - timer / maxTimer) : 1.0f;
        auto updating = _updating;  // the callback may restart the timer
        updating(percent);
    }
    // Seconds are measured from the previous report, not from whole numbers on the clock, so each
    // report may come a step late.
    if (std::fabs(timer - preTimer) >= 1.0) {
        preTimer = timer;
        if (_endEverySeconds) {
            // Copied for the same reason as above: a restart inside the callback replaces the
            // stored function while it runs.
            auto every = _endEverySeconds;
            every(engine::math::RoundToInt(static_cast<float>(timer)));
        }
    }
    // Strictly below zero, so a timer landing exactly on 0 takes one more step.
    if (timer < 0) {
        // State and time are settled before the end callback; done afterwards, they would undo a
        // timer the callback had just started.
        currentState = CounterState::STOP;
        timer = maxTimer;
        if (_endTimerFunction) {
            auto end = _endTimerFunction;  // the callback may stop or restart the timer
            end();
        }
        engine::Log::Error(">>> End timmer : maxTimer = " + floatText(maxTimer));
    }
}

}  // namespace CustomUtils
