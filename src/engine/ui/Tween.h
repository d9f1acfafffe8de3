#pragma once
// Tweens on UI objects. They run on unscaled time, so a paused game's screens
// still move.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// Pushes the object's scale out and lets it spring back, the swing dying away
// within `duration`. Added by Tween::PunchScale; it removes itself when done.
class PunchScaleTween : public Component {
public:
    Vector2 amount{0.1f, 0.1f};
    float duration = 1;

    void Update() override;
    // Puts the scale back where the punch found it and removes the tween.
    void Stop();
    bool finished() const { return finished_; }
    Vector3 baseScale() const { return base_; }
    // The swing at `t` of the way through: 0 at both ends.
    static float Curve(float t);

private:
    friend class Tween;
    Vector3 base_{1, 1, 1};
    float elapsed_ = 0;
    bool finished_ = false;
};

class Tween {
public:
    // A new punch on an object that is still punching replaces the old one and
    // starts from the same resting scale, so punches never add up.
    static PunchScaleTween* PunchScale(GameObject& target, float x, float y, float time);
    // Stops every tween on the object; its scale returns to where they started.
    static void Stop(GameObject& target);
};

}  // namespace engine::ui
