#pragma once
// One posed instance of skeleton data: its bones' and slots' current pose.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/core/Math.h"

namespace engine {

class AnimationState;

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

    // Reading the bones or slots poses the skeleton first if an animation moved it
    // since (and works out the bones' world transforms), so they are not const.
    std::vector<Bone>& bones() {
        ensureWorld();
        return bones_;
    }
    std::vector<Slot>& slots() {
        ensurePose();
        return slots_;
    }
    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);
    // The attachment a slot shows in the current skin (falling back to the
    // default skin), or none.
    const Attachment* GetAttachment(int slot);

    bool flipX = false;
    Color color = Color::White();

    // Runs on the slots after every pose from the animations, before anyone reads
    // them: a face that dresses the pose need not read (and so pose) every frame.
    // One at a time, kept with the address of whoever set it.
    void setAfterPose(const void* owner, std::function<void(Skeleton&, std::vector<Slot>&)> fn) {
        afterPoseOwner_ = owner;
        afterPose_ = std::move(fn);
    }
    const void* afterPoseOwner() const { return afterPoseOwner_; }
    // An animation update not yet posed (it will be, with the after-pose, when read).
    bool posePending() const { return pendingPose_ != nullptr; }

private:
    friend class AnimationState;
    // Posing leaves the world transforms to be worked out by whoever reads them
    // (headless, nobody does), with the flip the pose was made under.
    void invalidateWorld() {
        worldStale_ = true;
        worldFlipX_ = flipX;
    }
    void ensureWorld() {
        ensurePose();
        if (worldStale_) computeWorld(worldFlipX_);
    }
    void computeWorld(bool flip);
    // An animation state's last update, posed when the skeleton is first looked at.
    void ensurePose();
    void resetBones();
    void resetSlots();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    bool worldStale_ = false;
    bool worldFlipX_ = false;
    AnimationState* pendingPose_ = nullptr;
    std::function<void(Skeleton&, std::vector<Slot>&)> afterPose_;
    const void* afterPoseOwner_ = nullptr;
    std::string skinName_;
    const SkeletonSkin* skin_ = nullptr;
};

}  // namespace engine
