#pragma once
// Tracks of animation clips played on a skeleton.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/anim/TrackEntry.h"

namespace engine {

class AnimationState {
public:
    explicit AnimationState(Skeleton& skeleton);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Replaces what the track plays. Unknown animation: logs an error, keeps the
    // track as it is and returns none.
    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    TrackEntry* GetCurrent(int track);
    void ClearTrack(int track);
    void ClearTracks();
    // Advances every track and poses the skeleton (as the skeleton is next read:
    // headless, nobody reads it).
    void Update(float dt);
    // Poses the skeleton from the tracks' current times (setup pose first).
    void Apply();

    float timeScale = 1;

private:
    friend class Skeleton;
    // What a pose is made from: each track's clip and time, and the flip.
    struct PoseTrack {
        const SkeletonAnimationClip* animation;
        float time;
    };
    void takePose();
    void pose();

    Skeleton& skeleton_;
    std::vector<PoseTrack> pose_;
    bool poseFlipX_ = false;
    std::vector<std::unique_ptr<TrackEntry>> tracks_;
    // Entries replaced lately, kept alive so a caller's pointer does not dangle at once.
    std::vector<std::unique_ptr<TrackEntry>> retired_;
};

}  // namespace engine
