#pragma once
// Shared skeleton data: bones, slots, skins and animation clips. Built once and
// shared by every skeleton posed from it.
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace engine {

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

    int FindBone(const std::string& n) const;
    int FindSlot(const std::string& n) const;
    const SkeletonSkin* FindSkin(const std::string& n) const;
    const SkeletonAnimationClip* FindAnimation(const std::string& n) const;
};

}  // namespace engine
