#pragma once
// The share button where players look for it (the main menu, the win popup):
// a round button with the share icon that shares a screenshot of the screen
// with the store link.
#include "engine/core/GameObject.h"
#include "engine/core/Vector2.h"

namespace Quellora {
class ButtonShare;
}

namespace Quellora::content {

// Builds the button under `parent`, centred at `center` (parent pixels from its top-left).
ButtonShare* BuildShareButton(engine::GameObject* parent, engine::Vector2 center, float size = 150);

}  // namespace Quellora::content
