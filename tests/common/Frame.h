#pragma once
// The frame every headless test steps with: the game's 60 frames a second.
namespace testing_support {

inline constexpr float kFrame = 1.0f / 60;

}  // namespace testing_support
