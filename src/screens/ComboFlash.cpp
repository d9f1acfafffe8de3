/*
 * Shows the combo text by switching its object on and running one timer down through the hold and
 * the fade. Show refills the timer; Update drains it, sets the alpha and switches the object off
 * at the end. A combo that arrives during the fade therefore brings the text back to full
 * strength.
 */
#include "screens/ComboFlash.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Tween.h"
#include "gameplay/CutCombo.h"
#include "profile/AccessibilityOptions.h"

namespace Quellora {

std::string ComboFlash::Text(int count) {
    return std::string(count >= CutCombo::kSuperCombo ? "SUPER COMBO x" : "COMBO x") + std::to_string(count);
}

void ComboFlash::Show(int count) {
    gameObject().SetActive(true);
    left_ = holdSeconds + fadeSeconds;
    if (auto* l = label.get()) {
        l->text = Text(count);
        l->color = count >= CutCombo::kSuperCombo ? superColor : comboColor;
    }
    if (auto* g = group.get()) g->alpha = 1;
    if (!AccessibilityOptions::ReducedMotion()) {
        engine::ui::Tween::Stop(gameObject());
        // Each punch starts from scale 1, even when the one before was cut short.
        gameObject().transform().setLocalScale({1, 1, 1});
        engine::ui::Tween::PunchScale(gameObject(), 0.25f, 0.25f, 0.4f);
    }
}

void ComboFlash::Update() {
    if (left_ <= 0) return;
    left_ -= engine::Time::unscaledDeltaTime();
    // During the hold the ratio is above 1 and is clamped to full. With a fade of 0.35 seconds,
    // 0.175 left gives 0.5.
    if (auto* g = group.get()) g->alpha = std::clamp(left_ / fadeSeconds, 0.0f, 1.0f);
    if (left_ <= 0) gameObject().SetActive(false);
}

}  // namespace Quellora
