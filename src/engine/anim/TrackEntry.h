#pragma once
#include <functional>
#include <string>

#include "engine/anim/SkeletonData.h"

namespace engine {

class AnimationState;

// What one track of an animation state plays.
struct TrackEntry {
    int trackIndex = 0;
    std::string animationName;
    const SkeletonAnimationClip* animation = nullptr;
    bool loop = false;
    float trackTime = 0;
    float timeScale = 1;
    // Called each time a play of the animation ends (every cycle when looping).
    std::function<void(TrackEntry&)> complete;

    float animationEnd() const { return animation ? animation->duration : 0; }
    bool isComplete() const { return trackTime >= animationEnd(); }

private:
    friend class AnimationState;
    int cyclesReported_ = 0;
};

}  // namespace engine
