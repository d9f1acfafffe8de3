/*
 * Keeps its game object alive across scene loads and finds a stage's backdrop by walking listData
 * in order.
 */
#include "data/BackgroundSpriteHelper.h"

namespace Quellora {

void BackgroundSpriteHelper::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

engine::SpriteRef BackgroundSpriteHelper::GetBackground(int id) const {
    for (const BackgroundData& b : listData)
        if (b.id == id) return b.backgroundSprite;
    return defaultSprite;
}

}  // namespace Quellora
