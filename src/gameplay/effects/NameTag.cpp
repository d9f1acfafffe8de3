#include "gameplay/effects/NameTag.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ClipAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/AccessibilityOptions.h"

namespace Quellora {

namespace {
// The drawn size of a typical tag in world units; used while a tag has no picture.
constexpr engine::Vector2 kTypicalSize{0.75f, 0.28f};
// Room left between stacked tags (tags closer than their sizes, without it, are in each other's way).
constexpr float kGap = 0.08f;
}  // namespace

// An engine's tags alive, in the order they woke (the scene's order), so a cut need
// not search the whole scene for the tags it could land on.
class NameTags : public engine::EngineModule {
public:
    explicit NameTags(engine::Engine&) {}
    std::vector<NameTag*> live;
    // The tags one placing looks at, kept between cuts so a cut allocates nothing.
    std::vector<const NameTag*> scratch;
};

void NameTag::Awake() {
    tags_ = &engine::Engine::current().module<NameTags>();
    tags_->live.push_back(this);
}

void NameTag::OnDestroy() {
    if (tags_) std::erase(tags_->live, this);
}

bool NameTag::showing() const {
    if (!gameObject().activeInHierarchy()) return false;
    auto* anim = GetComponent<engine::ClipAnimation>();
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    return anim && anim->isPlaying() && sprite && sprite->enabled();
}

engine::Vector2 NameTag::footprint() const {
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    const engine::Vector2 drawn = sprite ? sprite->size() : engine::Vector2{};
    return (drawn.x > 0 && drawn.y > 0 ? drawn : kTypicalSize) * shown_;
}

void NameTag::place() {
    offset_ = 0;
    shown_ = size * (AccessibilityOptions::LargeText() ? AccessibilityOptions::kLargeTextScale : 1.0f);
    still_ = AccessibilityOptions::ReducedMotion();
    transform().setLocalPosition({0, baseY, 0});
    const engine::Vector2 home = transform().position().xy();
    const engine::Vector2 size = footprint();
    // Near the top a stack upwards would float off the screen.
    const float up = home.y + 2 * size.y + kRise < screenTopY ? 1.0f : -1.0f;
    if (!tags_) return;
    std::vector<const NameTag*>& tags = tags_->scratch;
    tags.clear();
    for (const NameTag* other : tags_->live)
        if (other != this && !other->isMarkedForDestroy() && !other->gameObject().isMarkedForDestroy() &&
            other->showing())
            tags.push_back(other);
    // Each move clears one tag; as many tries as there are tags clears them all.
    for (size_t tries = 0; tries <= tags.size(); ++tries) {
        const float y = home.y + offset_;
        const NameTag* inTheWay = nullptr;
        for (const NameTag* other : tags) {
            const engine::Vector2 at = other->transform().position().xy();
            const engine::Vector2 theirs = other->footprint();
            if (std::fabs(at.x - home.x) < (size.x + theirs.x) / 2 && std::fabs(at.y - y) < (size.y + theirs.y) / 2) {
                inTheWay = other;
                break;
            }
        }
        if (!inTheWay) break;
        const float theirY = inTheWay->transform().position().y;
        offset_ = theirY + up * ((size.y + inTheWay->footprint().y) / 2 + kGap) - home.y;
    }
}

void NameTag::Apply(float t) {
    if (t == 0) place();
    // Less motion: it shows at its size where it stands, and only fades.
    const float pop = still_ ? 1 : std::min(t / 0.35f, 1.0f);
    const float s = (0.4f + 0.6f * pop) * shown_;
    transform().setLocalScale({s, s, 1});
    transform().setLocalPosition({0, baseY + offset_ + (still_ ? 0 : kRise * t), 0});
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->setAlpha(t < 0.6f ? 1 : (1 - t) / 0.4f);
}

}  // namespace Quellora
