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

private:
    int virus_id = 0;
    engine::Vector2 forceDirection{};
};

}  // namespace Quellora
