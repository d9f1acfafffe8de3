#pragma once
// One echo sprite of the blade.
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderers.h"

namespace Quellora {

class Echo : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> renderer;
    // None shows nothing: a skin without an echo sprite gives blank echoes.
    engine::SpriteRef selectedSprite;

    void SetUp(engine::SpriteRef sprite) { selectedSprite = std::move(sprite); }
    void Start() override;
};

}  // namespace Quellora
