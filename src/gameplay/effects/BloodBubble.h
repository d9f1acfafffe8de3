#pragma once
// One bubble of the burst that flies out of a cut virus: one push, then gravity.
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"

namespace Quellora {

class BloodBubble : public engine::Component {
public:
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::SpriteRenderer> renderer;
    // One picture per virus id (index = id).
    std::vector<engine::SpriteRef> listBubbleSprite;

    // Called by the stage right after making the bubble, before its first frame.
    void SetUp(int id, engine::Vector2 direction);
    void Start() override;

    int VirusId() const { return virus_id; }
    engine::Vector2 ForceDirection() const { return forceDirection; }
    // The push its Start gave the body (zero before, or without a body); whatever
    // flies a bubble whose body is switched off takes it from here.
    bool Pushed() const { return pushed_; }
    engine::Vector2 Push() const { return push_; }

private:
    int virus_id = 0;
    engine::Vector2 forceDirection{};
    bool pushed_ = false;
    engine::Vector2 push_{};
};

}  // namespace Quellora
