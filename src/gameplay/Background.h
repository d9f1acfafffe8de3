#pragma once
// The stage's backdrop picture, chosen by the player's stage.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderers.h"

namespace Quellora {

class Background : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> background;

    void Start() override;
    // Shows the backdrop of stage_id modulo the catalogue's size.
    void UpdateBackgroundSprite();

private:
    void takeTotal();
    int total = 0;
    bool totalTaken_ = false;
};

}  // namespace Quellora
