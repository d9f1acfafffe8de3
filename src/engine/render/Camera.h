#pragma once
// Orthographic 2D camera: orthographicSize is half the visible height in world
// units; the width follows the screen's aspect.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color(0, 0, 0, 1);

    // Screen pixels (origin bottom-left) to world; z of the result is 0.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World to screen pixels; z of the result is 0.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Screen width over height.
    float aspect() const;
    // Half the visible width in world units.
    float orthographicHalfWidth() const { return orthographicSize * aspect(); }

    // The first active, enabled camera whose object is tagged "MainCamera".
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
