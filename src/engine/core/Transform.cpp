/*
 * Works out world poses on demand by walking up the parent chain, with no world value stored, and
 * keeps the tree's links in step when an object changes parent. The rotation is held as a
 * quaternion for the maths and as Euler angles for callers, so code that writes one also sets the
 * other and refreshes the turned mark that point conversion relies on.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

const std::string& Transform::name() const { return owner_->name(); }

Transform::~Transform() { ChangeJournal::Destroyed(*this); }

// Most levels neither turn nor scale (pivots, roots): the rotation and the scale
// would hand the point back unchanged, so they are left out.
Vector3 Transform::TransformPoint(Vector3 p) const {
    // Scale, then turn, then move: with scale 2 and position (10, 0, 0), an unturned level takes
    // (1, 0, 0) to (12, 0, 0) before its parent continues.
    const Vector3 v = (plain() ? p : localRotation_ * Vector3::Scale(localScale_, p)) + localPosition_;
    return parent_ ? parent_->TransformPoint(v) : v;
}

// Undoes the levels from the root down, each in the reverse order of TransformPoint: 12 on x gives
// 12 - 10 = 2, then 2 / 2 = 1. An axis scaled to zero gives 0 instead of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 w) const {
    Vector3 v = parent_ ? parent_->InverseTransformPoint(w) : w;
    if (plain()) return v - localPosition_;
    v = localRotation_.Inverse() * (v - localPosition_);
    auto div = [](float a, float s) { return s == 0 ? 0.0f : a / s; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(Vector3 w) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(w) : w;
    changed();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// A root returns its stored angles, so 370 set there reads back as 370; under a parent they are
// derived from the combined quaternion.
Vector3 Transform::eulerAngles() const { return parent_ ? rotation().eulerAngles() : localEuler_; }

void Transform::setEulerAngles(Vector3 e) {
    if (!parent_) {
        setLocalEulerAngles(e);
        return;
    }
    localRotation_ = parent_->rotation().Inverse() * Quaternion::Euler(e);
    localEuler_ = localRotation_.eulerAngles();
    refreshTurned();
    changed();
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::Rotate(Vector3 e) {
    localRotation_ = localRotation_ * Quaternion::Euler(e);
    localEuler_ = localRotation_.eulerAngles();
    refreshTurned();
    changed();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform.GetChild: '" + name() + "' has no child " + std::to_string(index));
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Only the first child with the matching name is followed: if the rest of the path is missing
// below it, a later sibling of the same name is not tried.
Transform* Transform::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* c : children_)
        if (c->name() == head) return slash == std::string::npos ? c : c->Find(path.substr(slash + 1));
    return nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform.SetParent: cannot parent '" + name() + "' under its own child");
        return;
    }
    // Read before parent_ changes, since all three are computed through the old parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasRoot = parent_ == nullptr;
    changed();
    if (parent_) parent_->noteStructureChange();
    if (parent) parent->noteStructureChange();
    ChangeJournal::Reparented(*this, parent_, parent);
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        // Scenes own their objects, so the object and its descendants must move to the new
        // parent's scene, or they would die with the old one.
        if (parent_->owner_->scene() != owner_->scene()) Scene::transfer(*owner_, *parent_->owner_->scene());
    }
    if (worldPositionStays) {
        setPosition(worldPos);
        localRotation_ = parent_ ? parent_->rotation().Inverse() * worldRot : worldRot;
        if (parent_ || !wasRoot) localEuler_ = localRotation_.eulerAngles();
        // World scale 2 under a parent of scale 4 becomes local 0.5.
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        auto div = [](float a, float s) { return s == 0 ? 0.0f : a / s; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        refreshTurned();
        refreshScaled();
    }
    owner_->refreshActiveInHierarchy(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

}  // namespace engine
