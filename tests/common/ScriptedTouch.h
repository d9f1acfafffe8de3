#pragma once
// Scripted fingers for headless play: a finger is put down, moved and lifted at
// world points, turned into screen pixels through the main camera, and fed to
// the engine's InputModule one frame at a time.
#include <algorithm>

#include "common/Frame.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace testing_support {

// Screen pixels of a world point, through the main camera.
inline engine::Vector2 ScreenOf(engine::Vector2 world) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return world;
    return cam->WorldToScreenPoint(engine::Vector3(world.x, world.y, 0)).xy();
}

inline engine::InputModule& Input(engine::Engine& eng) { return eng.module<engine::InputModule>(); }

// Touch `finger` down at world point `at` and run one frame.
inline void Press(engine::Engine& eng, engine::Vector2 at, int finger = 0, float dt = kFrame) {
    Input(eng).BeginTouch(finger, ScreenOf(at));
    eng.Step(dt);
}

// Move `finger` to world point `to` and run one frame.
inline void MoveTo(engine::Engine& eng, engine::Vector2 to, int finger = 0, float dt = kFrame) {
    Input(eng).MoveTouch(finger, ScreenOf(to));
    eng.Step(dt);
}

// Lift `finger` and run one frame.
inline void Release(engine::Engine& eng, int finger = 0, float dt = kFrame) {
    Input(eng).EndTouch(finger);
    eng.Step(dt);
}

// Finger down at `from`, then `frames` frames moving in equal steps to `to`,
// then lifted: frames + 2 engine frames in all.
inline void Swipe(engine::Engine& eng, engine::Vector2 from, engine::Vector2 to, int frames, int finger = 0,
                  float dt = kFrame) {
    frames = std::max(frames, 1);
    Press(eng, from, finger, dt);
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        MoveTo(eng, from + (to - from) * t, finger, dt);
    }
    Release(eng, finger, dt);
}

// Runs frames until `done()` holds or `maxFrames` have run; true when it held.
template <class Pred>
bool RunUntil(engine::Engine& eng, Pred done, int maxFrames, float dt = kFrame) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        eng.Step(dt);
    }
    return done();
}

}  // namespace testing_support
