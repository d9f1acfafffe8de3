#pragma once
// A virus blinks now and then: its eyes close for a few frames. Each virus keeps
// its own timer with its own seeded generator, so the game's random draws (and
// with them a seeded run) are the same with or without blinking. Applied after
// the animations have posed the skeleton, and only to the calm face, so the face
// of a cut or a dying virus still shows.
#include <cstdint>

#include "engine/core/Component.h"

namespace Quellora {

class VirusFace : public engine::Component {
public:
    // Seconds between blinks, and how long the eyes stay shut (about seven frames at 60 Hz).
    static constexpr float kMinGap = 2.0f, kMaxGap = 5.5f, kClosedFor = 0.12f;
    static constexpr const char* kOpen = "face";
    static constexpr const char* kClosed = "face_blink";

    // 0: the next seed of the faces' own sequence, so viruses spawned together do not blink together.
    uint64_t seed = 0;

    void Start() override;
    void LateUpdate() override;
    bool closed() const { return closedLeft_ > 0; }
    // Seconds until the next blink starts (0 while the eyes are shut).
    float untilBlink() const { return untilBlink_; }

private:
    float unit();  // [0, 1)
    float nextGap();
    uint64_t state_ = 0;
    float untilBlink_ = 0, closedLeft_ = 0;
};

}  // namespace Quellora
