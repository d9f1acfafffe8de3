#pragma once
// The screens of the gameplay scene as object trees on the 1080 x 1920
// reference canvas: the view manager's canvas with the main menu, the HUD, the
// popups, the tutorial hand and the loading overlay, drawn with the UI art.
#include "engine/core/GameObject.h"

namespace Quellora {
class PopupMessage;
class UIManager;
}  // namespace Quellora

namespace Quellora::content {

// Builds the canvas (its object named "Canvas", holding the view manager) and
// every view and popup under it, each hidden until the view manager opens it.
UIManager* BuildScreens();
// The splash, for the scene that opens the game: it hands over to the main
// menu one second after it starts.
engine::GameObject* BuildSplashView(engine::Transform* canvas);
// The message popup built with the screens; no screen opens it.
PopupMessage* MessagePopup();

}  // namespace Quellora::content
