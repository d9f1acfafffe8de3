#pragma once
// Frame time of the running engine.

namespace engine {

namespace detail {

// The engine's clock, advanced by its frame loop.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;  // scaled game clock, start of this frame
    double unscaledTime = 0;
    int frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

// The clock of the running engine, which puts its own in while it lives and
// hands back the one it found when it goes.
TimeState& RunningClock();
TimeState* SetRunningClock(TimeState* clock);

}  // namespace detail

class Time {
public:
    // Scaled frame time; inside a fixed step it is the fixed step length.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float v);
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float timeScale();
    static void setTimeScale(float v);
    static int frameCount();
};

}  // namespace engine
