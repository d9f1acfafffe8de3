#pragma once
// A countdown counted in fixed physics steps, so it follows game time: it runs
// faster or slower with the time scale and stands still while it is 0.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"

namespace CustomUtils {

class TimerCounter : public engine::Component {
public:
    // RUN is 0: saved states and callers compare the raw values.
    enum class CounterState : int32_t { RUN = 0, STOP = 1, PAUSE = 2 };
    using EndTimer = std::function<void()>;
    // Called about once a second with the seconds left, rounded.
    using EndEverySeconds = std::function<void(int secs)>;
    // Called on every counting step with the progress, 0 rising to about 1.
    using UpdatingPercentage = std::function<void(float percent)>;

    CounterState CurrentState() const { return currentState; }

    void StartTimer(float _maxTimer, EndTimer endFunc);
    void StartTimerUpdateSeconds(float _maxTimer, EndTimer endFunc, EndEverySeconds endSecs);
    void StartTimerUpdatePercentage(float _maxTimer, EndTimer endFunc, UpdatingPercentage updatingFunc);
    // No end callback follows; the next step puts the full length back.
    void StopTimer();
    void PauseTimer();
    void ContinueTimer();

    void FixedUpdate() override;

    // Seconds left (for views and tests).
    float timeLeft() const { return static_cast<float>(timer); }
    float length() const { return maxTimer; }

private:
    void start(float length, EndTimer endFunc, EndEverySeconds endSecs, UpdatingPercentage updating);

    CounterState currentState = CounterState::STOP;
    float step = 1;
    float maxTimer = 0;
    // Counted in double: taking 0.02 s off a float 3000 times drifts a whole
    // step, and a 60 s countdown would end after 59.98 s.
    double timer = 0;
    double preTimer = 0;
    EndTimer _endTimerFunction;
    EndEverySeconds _endEverySeconds;
    UpdatingPercentage _updating;
};

}  // namespace CustomUtils
