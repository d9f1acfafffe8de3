#pragma once
// The character's face follows its fever: a warm head and a sick mouth from
// 37.5 degrees, a hot head and tired eyes from 38.5. Applied after the
// animations have posed the skeleton, and only to the calm faces, so a blink
// or a hit still shows.
#include "engine/core/Component.h"

namespace Quellora::content {

class FeverFace : public engine::Component {
public:
    static constexpr float kWarmFrom = 37.5f, kHotFrom = 38.5f;
    void LateUpdate() override;
};

}  // namespace Quellora::content
