#pragma once
// The backdrop picture of each stage.
#include <vector>

#include "engine/core/Assets.h"
#include "frame/SingletonBehavior.h"

namespace Quellora {

struct BackgroundData {
    int id = 0;
    engine::SpriteRef backgroundSprite;
};

class BackgroundSpriteHelper : public CustomUtils::SingletonBehavior<BackgroundSpriteHelper> {
public:
    engine::SpriteRef defaultSprite;
    std::vector<BackgroundData> listData;

    void Awake() override;
    // The first entry with that id, else defaultSprite.
    engine::SpriteRef GetBackground(int id) const;
};

}  // namespace Quellora
