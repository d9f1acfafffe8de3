#pragma once
// The simple clip animation: a function of normalised time applied to the
// object every frame while the clip plays (a bubble that grows and fades).
#include <functional>

#include "engine/core/Component.h"

namespace engine {

class ClipAnimation : public Component {
public:
    float clipLength = 1;  // seconds
    bool playAutomatically = true;
    bool loop = false;
    // Called with t from 0 to 1 (exactly 1 on the last frame of a play).
    std::function<void(GameObject&, float t)> clip;

    // Restarts the clip from t = 0 (applied at once).
    void Play();
    void Stop();
    bool isPlaying() const { return playing_ || (autoPlayPending_ && playAutomatically); }
    // Normalised time of the current play.
    float normalizedTime() const;

    // Plays from the start each time the object comes on, when playAutomatically
    // (from that frame's LateUpdate, so a component set up right after AddComponent counts).
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void apply(float t);
    bool playing_ = false;
    bool autoPlayPending_ = false;  // honoured at the next LateUpdate, once set up
    float elapsed_ = 0;
};

}  // namespace engine
