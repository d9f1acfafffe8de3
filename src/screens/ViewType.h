#pragma once
// The screens and dialogs of the gameplay scene.
#include <cstdint>

namespace Quellora {

enum class ViewType : int32_t {
    SPLASH = 0,
    MAIN_MENU = 1,
    GAMEPLAY = 2,
    PAUSE_GAME = 3,
    SETTINGS = 4,
    RATING = 5,
    // 6 is retired; keep the numbering of saved scenes stable.
    SHOP = 7,
    WIN_POPUP = 8,
    LOSE_POPUP = 9,
    DIALOG_MESSAGE = 10,
    LOADING = 11,
};

// A short name for logs ("MainMenu", "Gameplay", "Pause", ...).
const char* ViewTypeName(ViewType view);

}  // namespace Quellora
