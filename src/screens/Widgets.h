#pragma once
// Small components that make screen elements move: a spinner, a button that
// punches its scale when clicked, and an element that punches when shown (and,
// if asked, again at a fixed interval).
#include "engine/core/Component.h"

namespace Quellora {

class ImageAutoRotate : public engine::Component {
public:
    // Degrees per frame, so the spin follows the frame rate.
    float speed = 0;
    void Update() override;
};

class PunchButton : public engine::Component {
public:
    float punchX = 0.1f;
    float punchY = 0.1f;
    float punchTime = 1.2f;
    // Adds the punch to the clicks of the button on this object, beside its press.
    void Start() override;
};

class PunchMeBehaviour : public engine::Component {
public:
    float punchX = 0.1f;
    float punchY = 0.1f;
    float punchTime = 1.2f;
    // 0 or less: punch only when shown.
    float repeatInterval = 0;

    void OnEnable() override;
    void OnDisable() override;
    void punch();
};

}  // namespace Quellora
