/*
 * Plays one clip per track and turns the tracks into a skeleton pose. Update advances the track
 * times, fires completion callbacks and takes a snapshot of clips, times and flip, then registers
 * itself as the skeleton's pending pose. The pose itself is worked out later, when the skeleton is
 * read and calls back into pose(), or at once through Apply. Replaced entries move to a short
 * retired list, because callers and a running callback may still hold pointers to them.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/io/Log.h"

namespace engine {

namespace {

// An entry is freed once this many others have been retired after it, oldest first.
constexpr size_t kRetiredEntries = 16;

// Index of the last frame at or before t (frames sorted by time), -1 before the first.
template <class Frames>
int frameAt(const Frames& frames, float t) {
    int found = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].time > t) break;
        found = static_cast<int>(i);
    }
    return found;
}

// Holds the first frame before the start and the last one after the end, and is linear in between.
// With x 10 at time 1 and x 30 at time 3, time 1.5 gives u = 0.25 and x = 15.
BoneKeyframe sampleBone(const std::vector<BoneKeyframe>& frames, float t) {
    if (frames.empty()) return {};
    const int i = frameAt(frames, t);
    if (i < 0) return frames.front();
    if (i + 1 >= static_cast<int>(frames.size())) return frames.back();
    const auto& a = frames[static_cast<size_t>(i)];
    const auto& b = frames[static_cast<size_t>(i) + 1];
    const float span = b.time - a.time;
    const float u = span > 0 ? (t - a.time) / span : 1.0f;
    return {t, math::LerpUnclamped(a.x, b.x, u), math::LerpUnclamped(a.y, b.y, u)};
}

Color sampleColor(const std::vector<ColorKeyframe>& frames, float t) {
    if (frames.empty()) return Color::White();
    const int i = frameAt(frames, t);
    if (i < 0) return frames.front().color;
    if (i + 1 >= static_cast<int>(frames.size())) return frames.back().color;
    const auto& a = frames[static_cast<size_t>(i)];
    const auto& b = frames[static_cast<size_t>(i) + 1];
    const float span = b.time - a.time;
    const float u = span > 0 ? (t - a.time) / span : 1.0f;
    return {math::Lerp(a.color.r, b.color.r, u), math::Lerp(a.color.g, b.color.g, u),
            math::Lerp(a.color.b, b.color.b, u), math::Lerp(a.color.a, b.color.a, u)};
}

}  // namespace

AnimationState::AnimationState(Skeleton& skeleton) : skeleton_(skeleton) {}

// The skeleton outlives its state and keeps the last pose.
AnimationState::~AnimationState() {
    // The skeleton holds a plain pointer to this state, and posing now clears it before it can
    // dangle. The snapshot is still alive here, since members are destroyed after this body.
    if (skeleton_.pendingPose_ == this) skeleton_.ensurePose();
}

TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    if (track < 0) {
        Log::Error("SetAnimation: track must not be negative, got " + std::to_string(track));
        return nullptr;
    }
    const SkeletonAnimationClip* anim = skeleton_.data().FindAnimation(name);
    if (!anim) {
        Log::Error("Skeleton " + skeleton_.data().name + ": no animation named \"" + name + "\"");
        return nullptr;
    }
    // Skipped track numbers become empty slots: track 3 on a new state makes four slots, three of
    // them null. Loops over the tracks must therefore test for null.
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
    auto& slot = tracks_[static_cast<size_t>(track)];
    if (slot) {
        // Retired instead of destroyed because this may run inside the entry's own complete
        // callback, while Update still uses the entry.
        retired_.push_back(std::move(slot));
        if (retired_.size() > kRetiredEntries) retired_.erase(retired_.begin());
    }
    slot = std::make_unique<TrackEntry>();
    slot->trackIndex = track;
    slot->animationName = name;
    slot->animation = anim;
    slot->loop = loop;
    return slot.get();
}

TrackEntry* AnimationState::GetCurrent(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(track)].get();
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size() || !tracks_[static_cast<size_t>(track)]) return;
    retired_.push_back(std::move(tracks_[static_cast<size_t>(track)]));
    if (retired_.size() > kRetiredEntries) retired_.erase(retired_.begin());
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

void AnimationState::Update(float dt) {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* e = tracks_[i].get();
        if (!e) continue;
        e->trackTime += dt * e->timeScale * timeScale;
        const float end = e->animationEnd();
        int cycles = 0;
        // A clip without length counts as finished once, looping or not.
        if (end <= 0)
            cycles = 1;
        else if (e->loop)
            cycles = static_cast<int>(std::floor(e->trackTime / end));
        else
            cycles = e->trackTime >= end ? 1 : 0;
        // A long step reports each cycle it passed. With an end of 2, a looping entry at time 5
        // has done two cycles, so two calls follow if none was reported before.
        while (e->cyclesReported_ < cycles) {
            // Counted before the call and also without a callback, so a callback set later hears
            // only of later cycles.
            ++e->cyclesReported_;
            if (!e->complete) continue;
            auto fn = e->complete;  // the callback may replace this entry
            try {
                fn(*e);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Animation complete callback failed: ") + ex.what());
            } catch (...) {
                Log::Error("Animation complete callback failed");
            }
            // The callback may have replaced or cleared this track. The old entry's remaining
            // cycles are then dropped, and a new entry first advances on the next Update.
            if (i >= tracks_.size() || tracks_[i].get() != e) break;
        }
    }
    // Posing waits until the skeleton is read, from the tracks as they stand now.
    takePose();
    // Only one state can be pending, so another state's pose is carried out before this one takes
    // its place.
    if (skeleton_.pendingPose_ && skeleton_.pendingPose_ != this) skeleton_.ensurePose();
    skeleton_.pendingPose_ = this;
}

void AnimationState::Apply() {
    // Settles any pending pose before the snapshot is overwritten. Otherwise a pending update
    // would still be registered and pose again on the next read.
    skeleton_.ensurePose();
    takePose();
    pose();
}

void AnimationState::takePose() {
    pose_.clear();
    for (const auto& e : tracks_) {
        if (!e || !e->animation) continue;
        const SkeletonAnimationClip& anim = *e->animation;
        float t = e->trackTime;
        // With a duration of 2 and a track time of 5, a looping clip is sampled at 1 and a
        // non-looping one at its end, 2.
        if (anim.duration > 0) t = e->loop ? std::fmod(t, anim.duration) : std::min(t, anim.duration);
        pose_.push_back({&anim, t});
    }
    // Taken now, so that a flip changed between this update and the deferred pose does not alter
    // that pose.
    poseFlipX_ = skeleton_.flipX;
}

// Starts from the setup pose and lays the tracks over it in index order. Nothing is blended
// between tracks: where two drive the same property, the higher track wins, and properties without
// a timeline keep their setup value.
void AnimationState::pose() {
    skeleton_.resetBones();
    skeleton_.resetSlots();
    // Straight to the bones: going through bones() would pose again.
    auto& bones = skeleton_.bones_;
    auto& slots = skeleton_.slots_;
    for (const PoseTrack& track : pose_) {
        const SkeletonAnimationClip& anim = *track.animation;
        const float t = track.time;
        for (const auto& tl : anim.bones) {
            // Timelines that name a bone outside this skeleton or have no frames are skipped,
            // leaving the bone as it is.
            if (tl.bone < 0 || tl.bone >= static_cast<int>(bones.size()) || tl.frames.empty()) continue;
            Bone& b = bones[static_cast<size_t>(tl.bone)];
            const BoneKeyframe k = sampleBone(tl.frames, t);
            switch (tl.type) {
                case BoneTimelineType::Rotate:
                    b.rotation = b.data->rotation + k.x;
                    break;
                case BoneTimelineType::Translate:
                    b.x = b.data->x + k.x;
                    b.y = b.data->y + k.y;
                    break;
                case BoneTimelineType::Scale:
                    // Scale multiplies the setup value while rotation and translation add to it,
                    // so the neutral key is 1 here and 0 there. A setup scale of 2 with a key of
                    // 0.5 gives 1.
                    b.scaleX = b.data->scaleX * k.x;
                    b.scaleY = b.data->scaleY * k.y;
                    break;
            }
        }
        for (const auto& tl : anim.attachments) {
            if (tl.slot < 0 || tl.slot >= static_cast<int>(slots.size())) continue;
            // Attachments switch in steps. Before the first frame the index is -1 and the slot
            // keeps what the setup pose or a lower track gave it.
            const int i = frameAt(tl.frames, t);
            if (i >= 0)
                slots[static_cast<size_t>(tl.slot)].attachmentName = tl.frames[static_cast<size_t>(i)].attachmentName;
        }
        for (const auto& tl : anim.colors) {
            // An empty timeline must be skipped, as sampleColor would return white and overwrite
            // the slot's own colour.
            if (tl.slot < 0 || tl.slot >= static_cast<int>(slots.size()) || tl.frames.empty()) continue;
            slots[static_cast<size_t>(tl.slot)].color = sampleColor(tl.frames, t);
        }
    }
    skeleton_.worldStale_ = true;
    skeleton_.worldFlipX_ = poseFlipX_;
}

}  // namespace engine
