/*
 * Looks up skeleton parts by exact name with linear scans, where the first match wins. Bones and
 * slots come back as indices, -1 if absent; the rest as pointers into the vectors, valid only
 * while those stay unchanged.
 */
#include "engine/anim/SkeletonData.h"

namespace engine {

const Attachment* SkeletonSkin::find(int slot, const std::string& n) const {
    // The slot must match too, so different slots may use the same attachment name.
    for (const auto& a : attachments)
        if (a.slot == slot && a.attachment.name == n) return &a.attachment;
    return nullptr;
}

int SkeletonData::FindBone(const std::string& n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(const std::string& n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

const SkeletonSkin* SkeletonData::FindSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s.name == n) return &s;
    return nullptr;
}

const SkeletonAnimationClip* SkeletonData::FindAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

}  // namespace engine
