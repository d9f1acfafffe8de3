#pragma once
// The gameplay scene: world layout, managers, views and their scene-set values.
#include <string>

namespace engine {
class SceneManager;
}

namespace Quellora::content {

inline const std::string kGameplaySceneName = "Gameplay";

// World layout (portrait; the camera shows y -5..5 and x about -2.8..2.8).
inline constexpr float kCameraHalfHeight = 5;
inline constexpr float kWallInnerX = 2.85f;     // walls stand just outside the screen's sides
inline constexpr float kFloorTopY = -6;         // below the bottom edge, so a virus leaves the screen first
inline constexpr float kSpawnY = 5.6f;          // just above the top edge
inline constexpr float kSpawnHalfWidth = 2.2f;  // spawn pivots at x = -2.2 and 2.2
inline constexpr float kCharacterY = -4;
inline constexpr float kPatrolHalfWidth = 2.0f;  // patrol pivots at x = -2 and 2

// What differs between the player's game and the scripted or tested plays.
struct SceneOptions {
    // The splash over the main menu for its first second. Off for scripted runs
    // and tests, whose first stage starts at once.
    bool splash = false;
};

// Registers every scene this folder builds ("Loading", "Gameplay").
void RegisterScenes(engine::SceneManager& scenes, const SceneOptions& options = {});
// Builds the gameplay scene's objects in the active scene. Persistent managers
// that already live (made by the loading scene or an earlier load) are reused
// and given the scene's values instead of being placed twice.
void BuildGameplayScene(const SceneOptions& options = {});
// Reads the built-in stage and virus tables and testing configuration into
// their helpers (only those still empty) and loads the player profile. The
// loading scene does this on a real start; tests and tools call it.
void LoadBuiltinTables();

}  // namespace Quellora::content
