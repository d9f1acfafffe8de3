#pragma once
// The scene the game opens with: the splash card and the loading screen on the
// 1080 x 1920 reference canvas, each a canvas group faded by its opacity, and
// the loading controller that hands over to the gameplay scene.
#include <string>

namespace engine {
class SceneManager;
}

namespace Quellora::content {

inline const std::string kLoadingSceneName = "Loading";

// How long the splash takes to fade in, and again to fade out.
inline constexpr float kSplashFadeSeconds = 0.35f;
// The shortest time the loading screen stays up before the play may replace it.
inline constexpr float kLoadingDisplaySeconds = 0.6f;

// Builds the loading scene's objects in the active scene; the online-data switch
// comes from the settings ("online_data_enabled", off by default).
void BuildLoadingScene();
// Registers the loading scene ("Loading") with `scenes`.
void RegisterLoadingScene(engine::SceneManager& scenes);

}  // namespace Quellora::content
