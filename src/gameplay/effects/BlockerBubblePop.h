#pragma once
// The shield bubble around a protected virus; the first cut pops it instead.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ClipAnimation.h"

namespace Quellora {

class BlockerBubblePop : public engine::Component {
public:
    engine::Ref<engine::ClipAnimation> anim;
    engine::Ref<engine::CircleCollider2D> collider;
    bool isBlockerActive = true;

    void Awake() override;
    // Plays the pop and switches the shield's collider off for good.
    void SubmitCut();
};

}  // namespace Quellora
