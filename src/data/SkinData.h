#pragma once
// One character skin: skeleton skin name, blade material and echo sprite.
#include <string>

#include "engine/core/Assets.h"

namespace Quellora {

struct SkinData {
    int skinId = 0;
    std::string skinName;
    engine::MaterialRef cutterMaterial;
    engine::SpriteRef echoSprite;
};

}  // namespace Quellora
