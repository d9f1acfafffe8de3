/*
 * Animates single screen elements, either by handing a scale punch to Tween or by stepping a value
 * in Update. FadeGroup and StarLanding do the latter: they reset elapsed_, add unscaled time each
 * frame and map it to an alpha or a scale until they finish. The punches read the reduced-motion
 * option when they are due, so a change applies from the next one.
 */
#include "screens/Widgets.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Tween.h"
#include "profile/AccessibilityOptions.h"
#include "screens/ResultPopups.h"

namespace Quellora {

void ImageAutoRotate::Update() { transform().Rotate({0, 0, speed}); }

void PunchButton::Start() {
    auto* button = GetComponent<engine::ui::Button>();
    if (!button) return;
    // The listener holds a Ref and tests it on each click, as the component may be gone by then.
    engine::Ref<PunchButton> self(this);
    button->onClick.AddListener([self] {
        if (PunchButton* p = self.get(); p && !AccessibilityOptions::ReducedMotion())
            engine::ui::Tween::PunchScale(p->gameObject(), p->punchX, p->punchY, p->punchTime);
    });
}

void PunchMeBehaviour::OnEnable() {
    punch();
    if (repeatInterval > 0) InvokeRepeating("punch", repeatInterval, repeatInterval, [this] { punch(); });
}

void PunchMeBehaviour::OnDisable() {
    // Stopped first, then reset: hiding in mid-punch would otherwise leave the element at an
    // in-between size for its next showing.
    engine::ui::Tween::Stop(gameObject());
    transform().setLocalScale({1, 1, 1});
    CancelInvoke("punch");
}

void PunchMeBehaviour::punch() {
    // Less motion: nothing pulses.
    if (AccessibilityOptions::ReducedMotion()) return;
    engine::ui::Tween::PunchScale(gameObject(), punchX, punchY, punchTime);
}

void FadeGroup::OnEnable() {
    if (fadeInSeconds > 0) FadeIn(fadeInSeconds);
}

void FadeGroup::FadeIn(float seconds) { start(0, 1, seconds); }
void FadeGroup::FadeOut(float seconds) { start(-1, 0, seconds); }

void FadeGroup::start(float from, float to, float seconds) {
    auto* group = GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = gameObject().AddComponent<engine::ui::CanvasGroup>();
    // A negative `from` means the present alpha, so a FadeOut that interrupts a fade-in at 0.6
    // goes down from 0.6 without a jump.
    from_ = from < 0 ? group->alpha : from;
    to_ = to;
    elapsed_ = 0;
    duration_ = seconds;
    group->alpha = seconds > 0 ? from_ : to_;
    // Update ignores a duration of 0 or less, so an instant fade-out has to hide the object here.
    if (seconds <= 0 && to_ <= 0) gameObject().SetActive(false);
}

void FadeGroup::Update() {
    if (duration_ <= 0) return;
    auto* group = GetComponent<engine::ui::CanvasGroup>();
    if (!group) return;
    elapsed_ += engine::Time::unscaledDeltaTime();
    const float t = std::min(1.0f, elapsed_ / duration_);
    // Eased out: quick at first, settling at the end.
    const float eased = 1 - (1 - t) * (1 - t);
    // Halfway through a fade from 1 to 0, t is 0.5 and eased 0.75, so alpha is already 0.25.
    group->alpha = from_ + (to_ - from_) * eased;
    if (t < 1) return;
    duration_ = 0;
    if (to_ <= 0) gameObject().SetActive(false);
}

void StarLanding::OnEnable() {
    elapsed_ = 0;
    decided_ = lit_ = done_ = false;
    // Hidden until the popup has chosen the star's look (its own OnEnable may come after this one).
    transform().setLocalScale({0, 0, 1});
}

void StarLanding::Update() {
    if (done_) return;
    if (!decided_) {
        auto* star = GetComponent<LittleStarButton>();
        lit_ = star && star->starImage && star->starImage->sprite == star->selectedSprite;
        decided_ = true;
    }
    elapsed_ += engine::Time::unscaledDeltaTime();
    float s = 1;
    // Less motion: a lit star is simply there once its turn comes.
    if (lit_ && AccessibilityOptions::ReducedMotion()) {
        if (elapsed_ < delay) return;
        transform().setLocalScale({1, 1, 1});
        done_ = true;
        return;
    }
    if (lit_) {
        const float t = std::clamp((elapsed_ - delay) / seconds, 0.0f, 1.0f);
        // Overshoots to about 1.2, then settles.
        const float u = t - 1;
        // Until the delay has passed t is 0 and u is -1, giving 1 - 2.7 + 1.7 = 0, still hidden.
        // At t = 0.5 the scale is 1.0875, already past full size.
        s = t >= 1 ? 1 : 1 + 2.7f * u * u * u + 1.7f * u * u;
        if (t < 1) {
            transform().setLocalScale({s, s, 1});
            return;
        }
    }
    // An unlit star gets here on its first Update, a lit one when t reaches 1.
    transform().setLocalScale({1, 1, 1});
    if (lit_) engine::ui::Tween::PunchScale(gameObject(), 0.15f, 0.15f, 0.4f);
    done_ = true;
}

}  // namespace Quellora
