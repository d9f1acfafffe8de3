#pragma once
// Skeletal animation: shared skeleton data (bones, slots, skins, animations),
// a posed skeleton instance, an animation state with tracks, and the world
// (SkeletonAnimation) and UI (SkeletonGraphic) components that drive them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderers.h"

namespace engine {

class AnimationState;

struct BoneData {
    std::string name;
    int parent = -1;  // index into SkeletonData::bones, -1 for the root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float length = 0;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachmentName;  // shown in the setup pose; empty: nothing
    Color color = Color::White();
};

// A picture placed on a slot's bone.
struct Attachment {
    std::string name;
    SpriteRef sprite;  // none: nothing drawn (placeholder art)
    float x = 0, y = 0, rotation = 0;
    float width = 0, height = 0;  // world units
    Color color = Color::White();
};

struct SkinAttachment {
    int slot = 0;
    Attachment attachment;
};

struct SkeletonSkin {
    std::string name;
    std::vector<SkinAttachment> attachments;
    const Attachment* find(int slot, const std::string& name) const;
};

enum class BoneTimelineType { Rotate, Translate, Scale };

struct BoneKeyframe {
    float time = 0;
    float x = 0, y = 0;  // rotation uses x (degrees, added to the setup pose)
};

struct BoneTimeline {
    int bone = 0;
    BoneTimelineType type = BoneTimelineType::Rotate;
    std::vector<BoneKeyframe> frames;  // by time
};

struct AttachmentKeyframe {
    float time = 0;
    std::string attachmentName;  // empty: hide the slot
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKeyframe> frames;
};

struct ColorKeyframe {
    float time = 0;
    Color color;
};

struct ColorTimeline {
    int slot = 0;
    std::vector<ColorKeyframe> frames;
};

struct SkeletonAnimationClip {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<ColorTimeline> colors;
};

class SkeletonData {
public:
    std::string name;
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // in drawing order
    std::vector<SkeletonSkin> skins;
    std::vector<SkeletonAnimationClip> animations;
    std::string defaultSkinName = "default";

    int findBone(const std::string& n) const;
    int findSlot(const std::string& n) const;
    const SkeletonSkin* findSkin(const std::string& n) const;
    const SkeletonAnimationClip* findAnimation(const std::string& n) const;
};

struct Bone {
    const BoneData* data = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform (skeleton space): x' = a*x + b*y + worldX, y' = c*x + d*y + worldY.
    // Worked out when read through Skeleton::bones() or FindBone after a change of
    // pose; a Bone kept from earlier reads it current after UpdateWorldTransform().
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    float worldRotation() const;  // degrees
};

struct Slot {
    const SlotData* data = nullptr;
    std::string attachmentName;
    Color color = Color::White();
};

// One posed instance of skeleton data.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    // Animation states hold on to the skeleton they pose.
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataRef() const { return data_; }
    const std::string& skinName() const { return skinName_; }
    // Unknown skin: logs an error and keeps the current one.
    bool SetSkin(const std::string& name);
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // Brings every bone's world transform up to date now.
    void UpdateWorldTransform();

    std::vector<Bone>& bones() {
        ensureWorld();
        return bones_;
    }
    const std::vector<Bone>& bones() const {
        ensureWorld();
        return bones_;
    }
    std::vector<Slot>& slots() {
        ensurePose();
        return slots_;
    }
    const std::vector<Slot>& slots() const {
        ensurePose();
        return slots_;
    }
    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);
    // The attachment a slot shows in the current skin (falling back to the
    // default skin), or none.
    const Attachment* GetAttachment(int slot) const;

    bool flipX = false;
    Color color = Color::White();

private:
    friend class AnimationState;
    // Posing leaves the world transforms to be worked out by whoever reads them
    // (headless, nobody does), with the flip the pose was made under.
    void invalidateWorld() {
        worldStale_ = true;
        worldFlipX_ = flipX;
    }
    void ensureWorld() const {
        ensurePose();
        if (worldStale_) computeWorld(worldFlipX_);
    }
    void computeWorld(bool flip) const;
    // An animation state's last update, posed when the skeleton is first looked at.
    void ensurePose() const;
    void resetBones();
    void resetSlots();

    std::shared_ptr<const SkeletonData> data_;
    mutable std::vector<Bone> bones_;
    mutable std::vector<Slot> slots_;
    mutable bool worldStale_ = false;
    mutable bool worldFlipX_ = false;
    mutable AnimationState* pendingPose_ = nullptr;
    std::string skinName_;
    const SkeletonSkin* skin_ = nullptr;
};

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

// Skeleton plus animation state built from a data asset; shared by the world
// and UI components.
class SkeletonInstance {
public:
    std::shared_ptr<const SkeletonData> skeletonDataAsset;
    std::string initialSkinName;
    std::string animationName;  // played on track 0 at initialisation when set
    bool loop = true;
    float timeScale = 1;

    // Builds skeleton and state (again when `overwrite`); needs a data asset.
    void Initialize(bool overwrite);
    bool valid() const { return skeleton_ != nullptr; }
    AnimationState* state();
    Skeleton* skeleton();
    void Advance(float dt);
    void Clear();

private:
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
};

// What the world and UI skeleton components share: the data asset and skin,
// lazy building and the per-frame advance. Base is the component kind drawn.
template <class Base>
class SkeletonComponent : public Base {
public:
    std::shared_ptr<const SkeletonData> skeletonDataAsset;
    std::string initialSkinName;
    float timeScale = 1;

    // Rebuilds skeleton and state (with initialSkinName) when overwrite or not built yet.
    void Initialize(bool overwrite);
    bool valid() const { return instance_.valid(); }
    // Built on first use; none without a data asset.
    AnimationState* state();
    Skeleton* skeleton();

    void Awake() override;
    void Update() override;

private:
    // The animation played on track 0 at initialisation (empty: none) and its looping.
    virtual const std::string& startingAnimationName() const = 0;
    virtual bool startingAnimationLoops() const = 0;

    SkeletonInstance instance_;
};

extern template class SkeletonComponent<Renderer>;
extern template class SkeletonComponent<Component>;

// World skeleton; drawn through the MeshRenderer on its object.
class SkeletonAnimation : public SkeletonComponent<Renderer> {
public:
    std::string AnimationName;  // played on track 0 at initialisation when set
    bool loop = true;

private:
    const std::string& startingAnimationName() const override { return AnimationName; }
    bool startingAnimationLoops() const override { return loop; }
};

// UI skeleton (shop previews): the same API, drawn by the UI.
class SkeletonGraphic : public SkeletonComponent<Component> {
public:
    std::string startingAnimation;
    bool startingLoop = true;
    Color color = Color::White();

private:
    const std::string& startingAnimationName() const override { return startingAnimation; }
    bool startingAnimationLoops() const override { return startingLoop; }
};

}  // namespace engine
