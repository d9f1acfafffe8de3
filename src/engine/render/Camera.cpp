/*
 * Converts between pixels and world units for a view centred on the object's position, ignoring
 * its rotation, and finds the main camera. Cameras join a list kept as an engine module when
 * enabled and leave it when disabled; main() walks that list in order.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// Enabled cameras in the order they came on, so main() need not search the scene.
struct CameraList : EngineModule {
    explicit CameraList(Engine&) {}
    std::vector<Camera*> cameras;
};

}  // namespace

float Camera::aspect() const {
    const int h = Screen::height();
    // A screen of no height counts as square, which avoids dividing by zero.
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 c = transform().position();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // Pixels become -1 to 1 across the screen, then scale by the half sizes. At 800 by 600 with
    // orthographicSize 3, halfW is 4, so x = 600 lies 0.5 * 4 = 2 right of the centre.
    return {c.x + (screen.x / w * 2 - 1) * halfW, c.y + (screen.y / h * 2 - 1) * halfH, 0};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 c = transform().position();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // A view of no size cannot be divided by; every point then maps to the middle of the screen.
    if (halfH == 0 || halfW == 0) return {w / 2, h / 2, 0};
    return {((world.x - c.x) / halfW + 1) * 0.5f * w, ((world.y - c.y) / halfH + 1) * 0.5f * h, 0};
}

void Camera::OnEnable() {
    auto& list = Engine::current().module<CameraList>().cameras;
    // A repeated enable keeps the camera's first place in the order.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    if (Engine* e = Engine::currentOrNull())
        if (auto* m = e->findModule<CameraList>()) std::erase(m->cameras, this);
}

Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    auto* m = e ? e->findModule<CameraList>() : nullptr;
    if (!m) return nullptr;
    // Being listed is not enough: a camera about to be destroyed may still be here. Among several
    // matches the earliest enabled wins.
    for (Camera* c : m->cameras)
        if (c->isActiveAndEnabled() && !c->isMarkedForDestroy() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace engine
