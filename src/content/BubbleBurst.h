#pragma once
// The look of a blood bubble's flight: it swells a little and fades out over
// its life, so a burst reads as a pop that vanishes in view. Runs after the
// effect's own slow fade (LateUpdate) and only ever lowers the opacity; once
// gone, it is neither drawn nor simulated.
#include "engine/core/Component.h"

namespace Quellora::content {

class BubbleBurst : public engine::Component {
public:
    float life = 0.9f;   // seconds until it is gone
    float swell = 0.6f;  // extra scale at the end of its life

    void Start() override;
    void LateUpdate() override;
    float age() const { return age_; }
    // Opacity at `t` of the way through its life: full, then easing out to none.
    static float AlphaAt(float t);

private:
    float age_ = 0;
    float baseScale_ = 1;
};

}  // namespace Quellora::content
