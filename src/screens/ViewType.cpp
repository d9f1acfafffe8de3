/*
 * Maps each view type to fixed text through a switch.
 */
#include "screens/ViewType.h"

namespace Quellora {

const char* ViewTypeName(ViewType view) {
    switch (view) {
        case ViewType::SPLASH:
            return "Splash";
        case ViewType::MAIN_MENU:
            return "MainMenu";
        case ViewType::GAMEPLAY:
            return "Gameplay";
        case ViewType::PAUSE_GAME:
            return "Pause";
        case ViewType::SETTINGS:
            return "Settings";
        case ViewType::RATING:
            return "Rating";
        case ViewType::SHOP:
            return "Shop";
        case ViewType::WIN_POPUP:
            return "Win";
        case ViewType::LOSE_POPUP:
            return "Lose";
        case ViewType::DIALOG_MESSAGE:
            return "Message";
        case ViewType::LOADING:
            return "Loading";
    }
    // Reached only by a number that matches no enumerator, such as 6 read from stored data; the
    // switch has no default, so compilers can warn when a new enumerator is left out.
    return "Unknown";
}

}  // namespace Quellora
