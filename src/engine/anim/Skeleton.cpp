/*
 * Keeps one pose of a skeleton and puts off the work of posing until somebody reads it. ensurePose
 * lets the waiting animation state write its pose, then runs the after-pose hook on the slots.
 * computeWorld turns the local bone values into skeleton space, root to leaf. GetAttachment
 * resolves a slot's attachment name through the skins on each call.
 */
#include "engine/anim/Skeleton.h"

#include <cmath>

#include "engine/anim/AnimationState.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

constexpr float kDegToRad = math::PI / 180.0f;

}  // namespace

float Bone::worldRotation() const { return std::atan2(c, a) / kDegToRad; }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Null data becomes an empty skeleton, so data_ can be dereferenced everywhere else.
    if (!data_) data_ = std::make_shared<SkeletonData>();
    for (const auto& b : data_->bones) bones_.push_back(Bone{&b});
    for (const auto& s : data_->slots) slots_.push_back(Slot{&s, s.attachmentName, s.color});
    if (const SkeletonSkin* def = data_->FindSkin(data_->defaultSkinName)) {
        skin_ = def;
        skinName_ = def->name;
    }
    SetToSetupPose();
    // Without this mark the first read would return the identity transforms a Bone starts with.
    invalidateWorld();
}

bool Skeleton::SetSkin(const std::string& name) {
    const SkeletonSkin* s = data_->FindSkin(name);
    if (!s) {
        Log::Error("Skeleton " + data_->name + ": no skin named \"" + name + "\"");
        return false;
    }
    skin_ = s;
    skinName_ = s->name;
    return true;
}

void Skeleton::ensurePose() {
    if (!pendingPose_) return;
    AnimationState* state = pendingPose_;
    // Cleared before posing, so a hook that reads the slots through the skeleton finds nothing
    // pending and does not recurse.
    pendingPose_ = nullptr;
    state->pose();
    if (afterPose_) afterPose_(*this, slots_);
}

void Skeleton::SetToSetupPose() {
    // A pose left pending would overwrite the reset at the next read.
    ensurePose();
    resetBones();
    resetSlots();
}

void Skeleton::SetBonesToSetupPose() {
    ensurePose();
    resetBones();
}

void Skeleton::SetSlotsToSetupPose() {
    ensurePose();
    resetSlots();
}

void Skeleton::resetBones() {
    for (auto& b : bones_) {
        b.x = b.data->x;
        b.y = b.data->y;
        b.rotation = b.data->rotation;
        b.scaleX = b.data->scaleX;
        b.scaleY = b.data->scaleY;
    }
}

void Skeleton::resetSlots() {
    for (auto& s : slots_) {
        // Posed every frame and seldom changed: a compare is cheaper than a copy.
        if (s.attachmentName != s.data->attachmentName) s.attachmentName = s.data->attachmentName;
        s.color = s.data->color;
    }
}

void Skeleton::UpdateWorldTransform() {
    ensurePose();
    // Uses the present flipX, while ensureWorld uses the flip stored with the pose.
    computeWorld(flipX);
}

// Reads each parent's result from this same pass, so a parent must come before its children in
// bones_.
void Skeleton::computeWorld(bool flip) {
    worldStale_ = false;
    // Only roots apply the flip; children inherit it through the parent's matrix.
    const float fx = flip ? -1.0f : 1.0f;
    for (auto& b : bones_) {
        const float r = b.rotation * kDegToRad;
        // With rotation 90 and scaleX 2, la is about 0 and lc about 2: the bone's x axis points up
        // at double length.
        const float la = std::cos(r) * b.scaleX, lb = -std::sin(r) * b.scaleY;
        const float lc = std::sin(r) * b.scaleX, ld = std::cos(r) * b.scaleY;
        const int parent = b.data->parent;
        if (parent < 0 || parent >= static_cast<int>(bones_.size())) {
            b.a = la * fx;
            b.b = lb * fx;
            b.c = lc;
            b.d = ld;
            b.worldX = b.x * fx;
            b.worldY = b.y;
            continue;
        }
        const Bone& p = bones_[static_cast<size_t>(parent)];
        b.a = p.a * la + p.b * lc;
        b.b = p.a * lb + p.b * ld;
        b.c = p.c * la + p.d * lc;
        b.d = p.c * lb + p.d * ld;
        // Under an unscaled, unflipped parent at (100, 0) turned by 90 degrees, a child at x 10, y
        // 0 lands at about (100, 10).
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
    }
}

Bone* Skeleton::FindBone(const std::string& name) {
    const int i = data_->FindBone(name);
    if (i < 0) return nullptr;
    // Done before the pointer goes out, because reading a Bone's fields triggers no update.
    ensureWorld();
    return &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(const std::string& name) {
    const int i = data_->FindSlot(name);
    if (i < 0) return nullptr;
    ensurePose();
    return &slots_[static_cast<size_t>(i)];
}

const Attachment* Skeleton::GetAttachment(int slot) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
    ensurePose();
    const std::string& n = slots_[static_cast<size_t>(slot)].attachmentName;
    if (n.empty()) return nullptr;
    if (skin_)
        if (const Attachment* a = skin_->find(slot, n)) return a;
    // The default skin is searched only if it is not the skin that has just missed.
    if (const SkeletonSkin* def = data_->FindSkin(data_->defaultSkinName); def && def != skin_)
        return def->find(slot, n);
    return nullptr;
}

}  // namespace engine
