#pragma once
// The look of a blood bubble's flight: it swells a little and fades out over
// its life, so a burst reads as a pop that vanishes in view. Runs after the
// effect's own slow fade (LateUpdate) and only ever lowers the opacity; once
// gone, it is neither drawn nor simulated.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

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
    // Looked up once: this runs for every bubble in every frame of its life.
    engine::Ref<engine::SpriteRenderer> sprite_;
    engine::Ref<engine::Rigidbody2D> body_;
};

}  // namespace Quellora::content
