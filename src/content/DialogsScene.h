#pragma once
// The dialogs of the gameplay scene's canvas: settings and pause, the skin shop, the
// rating prompt, the win and lose popups and the message popup.
#include "engine/core/GameObject.h"

namespace Quellora {
class UIManager;
}

namespace Quellora::content {

// Builds each under `canvas` (hidden until opened) and lists the views with the view manager.
void BuildDialogs(UIManager& ui, engine::GameObject* canvas);

}  // namespace Quellora::content
