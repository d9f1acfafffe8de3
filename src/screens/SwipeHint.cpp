/*
 * Moves a hand picture along a straight line and stretches a streak behind it, both worked out
 * anew each frame from one clock. progress() turns elapsed_ into a fraction from 0 to 1, and
 * place() turns that into positions. OnEnable and Replay rewind the clock and place at once,
 * without waiting for the next Update.
 */
#include "screens/SwipeHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tween.h"
#include "profile/AccessibilityOptions.h"

namespace Quellora {

namespace {
void setRect(engine::GameObject* go, engine::Vector2 center, engine::Vector2 size) {
    if (auto* rt = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr)
        rt->SetFixed({0, 0}, {0.5f, 0.5f}, center, size);
}
}  // namespace

void SwipeHint::OnEnable() {
    elapsed_ = 0;
    tappedLeft_ = 0;
    if (caption) caption->text = text;
    place(progress());
}

void SwipeHint::Replay() {
    elapsed_ = 0;
    tappedLeft_ = tappedSeconds;
    if (caption) {
        caption->text = tappedText;
        if (!AccessibilityOptions::ReducedMotion())
            engine::ui::Tween::PunchScale(caption->gameObject(), 0.18f, 0.18f, 0.5f);
    }
    place(progress());
}

float SwipeHint::progress() const {
    if (AccessibilityOptions::ReducedMotion()) return 1;
    const float cycle = strokeSeconds + restSeconds;
    // With the defaults the cycle is 1.4 s: at elapsed_ 1.6, t is 0.2 and u about 0.31, which
    // eases to about 0.23. From t 0.65 on u stays at 1, which is the rest.
    const float t = cycle > 0 ? std::fmod(elapsed_, cycle) : 0;
    const float u = strokeSeconds > 0 ? std::min(t / strokeSeconds, 1.0f) : 1;
    // Eased like a real flick: quick through the middle.
    return u * u * (3 - 2 * u);
}

void SwipeHint::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    elapsed_ += dt;
    // The subtraction sits inside the test, so the usual line returns once, on the frame the time
    // runs out.
    if (tappedLeft_ > 0 && (tappedLeft_ -= dt) <= 0 && caption) caption->text = text;
    place(progress());
}

void SwipeHint::place(float along) {
    const engine::Vector2 at = from + (to - from) * along;
    // The picture's centre from its fingertip.
    setRect(hand.get(), at + engine::Vector2{(0.5f - tip.x) * handSize.x, (0.5f - tip.y) * handSize.y}, handSize);
    if (engine::GameObject* s = streak.get()) {
        // At the end of the default stroke d is (370, -95): a length of about 382, turned about
        // 14.4 degrees counter-clockwise.
        const engine::Vector2 d = at - from;
        const float length = d.magnitude();
        s->SetActive(length > 1);
        setRect(s, (from + at) * 0.5f, {length, streakWidth});
        // Canvas y runs down; the UI turns counter-clockwise on screen.
        s->transform().setLocalEulerAngles({0, 0, -std::atan2(d.y, d.x) * 180.0f / 3.14159265f});
    }
}

}  // namespace Quellora
