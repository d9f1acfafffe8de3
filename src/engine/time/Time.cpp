/*
 * Static accessors over one shared clock record, which the running engine installs through
 * SetRunningClock. Reads and writes go through RunningClock, so a clock must be installed before
 * Time is used; without one the program logs and aborts. The setters vet a value before storing
 * it.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/io/Log.h"

namespace engine {

namespace {
detail::TimeState* g_clock = nullptr;
detail::TimeState& ts() { return detail::RunningClock(); }
}  // namespace

detail::TimeState& detail::RunningClock() {
    if (!g_clock) {
        Log::Error("No engine is running");
        std::abort();
    }
    return *g_clock;
}

// The clock stays the caller's: it is not copied or freed here. Passing the returned pointer back
// later restores the outer clock, and null leaves none installed.
detail::TimeState* detail::SetRunningClock(TimeState* clock) {
    TimeState* before = g_clock;
    g_clock = clock;
    return before;
}

float Time::deltaTime() { return ts().inFixedStep ? ts().fixedDeltaTime : ts().deltaTime; }
float Time::unscaledDeltaTime() { return ts().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return ts().fixedDeltaTime; }
void Time::setFixedDeltaTime(float v) {
    if (!std::isfinite(v)) {
        Log::Error("Time.fixedDeltaTime can't be " + std::to_string(v) + "; it stays " +
                   std::to_string(ts().fixedDeltaTime));
        return;
    }
    // The floor keeps the step above zero: 0 or -1 is stored as 0.0001.
    ts().fixedDeltaTime = std::max(v, 0.0001f);
}
float Time::time() { return static_cast<float>(ts().time); }
double Time::timeAsDouble() { return ts().time; }
float Time::unscaledTime() { return static_cast<float>(ts().unscaledTime); }
float Time::timeScale() { return ts().timeScale; }
void Time::setTimeScale(float v) {
    if (!std::isfinite(v)) {
        Log::Error("Time.timeScale can't be " + std::to_string(v) + "; it stays " + std::to_string(ts().timeScale));
        return;
    }
    ts().timeScale = std::max(v, 0.0f);
}
int Time::frameCount() { return ts().frameCount; }

}  // namespace engine
