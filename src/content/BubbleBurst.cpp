#include "content/BubbleBurst.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "engine/time/Time.h"

namespace Quellora::content {

float BubbleBurst::AlphaAt(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Held for the first third, so the burst is seen, then gone smoothly.
    if (t < 0.3f) return 1;
    const float u = (t - 0.3f) / 0.7f;
    return 1 - u * u * (3 - 2 * u);
}

void BubbleBurst::Start() {
    baseScale_ = transform().localScale().x;
    sprite_ = GetComponent<engine::SpriteRenderer>();
    body_ = GetComponent<engine::Rigidbody2D>();
}

void BubbleBurst::LateUpdate() {
    age_ += engine::Time::deltaTime();
    const float t = life > 0 ? age_ / life : 1;
    const float s = baseScale_ * (1 + swell * std::min(t, 1.0f));
    transform().setLocalScale({s, s, 1});
    if (auto* sr = sprite_.get()) sr->color.a = std::min(sr->color.a, AlphaAt(t));
    if (t < 1) return;
    // Gone from view: nothing of it is drawn or simulated any more; the object stays for the stage to clear.
    if (auto* sr = sprite_.get()) sr->setEnabled(false);
    if (auto* rb = body_.get()) rb->setEnabled(false);
    setEnabled(false);
}

}  // namespace Quellora::content
