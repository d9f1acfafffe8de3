#pragma once
// Enumerations shared by the game session, the stage controller and the screens.
#include <cstdint>

namespace Quellora {

// Where the play stands; the blade and the viruses act only while Playing.
enum class GameState : int32_t { None = 0, Ready = 1, Playing = 2, Pause = 3, CompleteStage = 4 };

// A numbered stage or the endless run.
enum class GameMode : int32_t { Normal = 0, Endless = 1 };

}  // namespace Quellora
