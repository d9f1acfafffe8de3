/*
 * Shows the points of a cut as floating text and destroys its own object when its time is up.
 * SetUp writes the text, Start records the resting position and each label's opacity, and from
 * then on every frame is worked out from the age alone, so no error builds up from frame to frame.
 */
#include "gameplay/effects/ScorePop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/WorldText.h"
#include "engine/time/Time.h"
#include "profile/AccessibilityOptions.h"

namespace Quellora {

std::string ScorePop::PointsText(float points) {
    char buf[32];
    const float whole = std::round(points);
    // Whole numbers go without a decimal, and so do near ones that would print as ".0": 2.96 is
    // 0.04 from 3 and gives "+3", while 2.94 gives "+2.9".
    if (std::abs(points - whole) < 0.05f)
        std::snprintf(buf, sizeof buf, "+%lld", static_cast<long long>(whole));
    else
        std::snprintf(buf, sizeof buf, "+%.1f", static_cast<double>(points));
    return buf;
}

void ScorePop::SetUp(float points) {
    const std::string text = PointsText(points);
    for (auto* label : gameObject().GetComponentsInChildren<engine::WorldText>()) label->text = text;
}

void ScorePop::Start() {
    home_ = transform().localPosition();
    still_ = AccessibilityOptions::ReducedMotion();
    for (auto* label : gameObject().GetComponentsInChildren<engine::WorldText>()) {
        labels_.emplace_back(label);
        alphas_.push_back(label->color.a);
    }
    apply();
}

void ScorePop::Update() {
    age_ += engine::Time::deltaTime();
    if (age_ >= kSeconds) {
        engine::Destroy(&gameObject());
        return;
    }
    apply();
}

void ScorePop::apply() {
    const float t = std::clamp(age_ / kSeconds, 0.0f, 1.0f);
    // Held at full strength for its first half, then gone smoothly.
    const float u = std::clamp((t - 0.5f) / 0.5f, 0.0f, 1.0f);
    // A smooth step down: at 0.6 s t is 0.75, u is 0.5 and alpha is 0.5.
    const float alpha = 1 - u * u * (3 - 2 * u);
    if (!still_) {
        // Out of the cut with a small overshoot, then up.
        const float grow = std::min(age_ / 0.12f, 1.0f);
        // Starts at 0.6, is 0.95 at 0.06 s, passes 1 slightly near 0.1 s and settles on 1 once the
        // sine is back at zero.
        const float s = 0.6f + 0.4f * grow + 0.15f * std::sin(grow * 3.14159265f);
        transform().setLocalScale({s, s, 1});
        transform().setLocalPosition({home_.x, home_.y + kRise * (1 - (1 - t) * (1 - t)), home_.z});
    }
    for (size_t i = 0; i < labels_.size(); ++i)
        if (engine::WorldText* label = labels_[i].get()) label->color.a = alphas_[i] * alpha;
}

}  // namespace Quellora
