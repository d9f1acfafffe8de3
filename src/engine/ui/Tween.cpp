/*
 * Plays a dying sine wobble on an object's scale around a resting scale kept in the tween. Update
 * writes rest plus amount times the curve, and Stop writes the rest back. A new punch first stops
 * the unfinished ones and takes over their resting scale, so a half-swung value is not mistaken
 * for the rest.
 */
#include "engine/ui/Tween.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

float PunchScaleTween::Curve(float t) {
    if (t <= 0 || t >= 1) return 0;
    // A swing every 0.3 of the run, halving in size every tenth of it.
    constexpr float kPeriod = 0.3f;
    // At t = 0.075 the sine is at its first peak and the decay is 2^-0.75, so the swing is about
    // 0.59 of the amount.
    return std::pow(2.0f, -10 * t) * std::sin(t * 2 * std::numbers::pi_v<float> / kPeriod);
}

void PunchScaleTween::Update() {
    if (finished_) return;
    elapsed_ += Time::unscaledDeltaTime();
    if (elapsed_ >= duration) {
        Stop();
        return;
    }
    const float f = Curve(elapsed_ / duration);
    transform().setLocalScale({base_.x + amount.x * f, base_.y + amount.y * f, base_.z});
}

void PunchScaleTween::Stop() {
    if (finished_) return;
    finished_ = true;
    transform().setLocalScale(base_);
    Destroy(this);
}

PunchScaleTween* Tween::PunchScale(GameObject& target, float x, float y, float time) {
    // Written as a negation so that NaN is turned away too.
    if (!(time > 0)) return nullptr;
    Vector3 base = target.transform().localScale();
    for (auto* old : target.GetComponents<PunchScaleTween>()) {
        // A finished tween's base may be out of date, so only a running one can supply the resting
        // scale.
        if (old->finished_) continue;
        base = old->base_;
        old->Stop();
    }
    target.transform().setLocalScale(base);
    auto* t = target.AddComponent<PunchScaleTween>();
    t->base_ = base;
    t->amount = {x, y};
    t->duration = time;
    return t;
}

void Tween::Stop(GameObject& target) {
    for (auto* t : target.GetComponents<PunchScaleTween>()) t->Stop();
}

}  // namespace engine::ui
