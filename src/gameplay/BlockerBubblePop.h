#pragma once
// The shield bubble around a protected virus; the first cut pops it instead.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Physics2D.h"
#include "engine/SpriteAnimation.h"

namespace Quellora {

class BlockerBubblePop : public engine::Component {
public:
    engine::Ref<engine::Animation> anim;
    engine::Ref<engine::CircleCollider2D> collider;
    bool isBlockerActive = true;

    void Awake() override;
    // Plays the pop and switches the shield's collider off for good.
    void SubmitCut();
};

}  // namespace Quellora
