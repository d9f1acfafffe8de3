/*
 * Shows the sprite set before Start; a later SetUp leaves the renderer unchanged.
 */
#include "gameplay/effects/Echo.h"

namespace Quellora {

void Echo::Start() {
    renderer = GetComponent<engine::SpriteRenderer>();
    if (renderer) renderer->sprite = selectedSprite;
}

}  // namespace Quellora
