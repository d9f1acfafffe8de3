#pragma once
// Position, rotation (Euler angles in degrees) and scale of a GameObject, with
// its parent and children. A system that keeps a copy of poses learns of their
// changes through the engine's ChangeJournal.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ChangeJournal.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform() override;
    Transform(const Transform&) = delete;  // parents and the journal's readers point at it
    Transform& operator=(const Transform&) = delete;
    const std::string& name() const override;
    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        changed();
    }
    Vector3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vector3 e) {
        localEuler_ = e;
        localRotation_ = Quaternion::Euler(e);
        refreshTurned();
        changed();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        refreshScaled();
        changed();
    }
    Quaternion localRotation() const { return localRotation_; }

    // World space.
    Vector3 position() const;
    void setPosition(Vector3 world);
    Quaternion rotation() const;
    Vector3 eulerAngles() const;
    void setEulerAngles(Vector3 worldEuler);
    Vector3 lossyScale() const;
    // Turns about the local axes by these angles (degrees).
    void Rotate(Vector3 eulerDegrees);

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    // Keeps the world position when worldPositionStays, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr (and a log line) when the index is out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path "a/b"; nullptr when missing.
    Transform* Find(const std::string& path) const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    // A setting of this object that a system copies (its layer, a component's) changed:
    // written down as a change of pose (ChangeJournal.h).
    void NoteChange() { changed(); }
    // Its children, activity or components changed, or it is being destroyed.
    void noteStructureChange() {
        if (follows_) ChangeJournal::Noted(*this, ChangeJournal::Kind::Structure);
    }

private:
    friend class Engine;
    friend class ChangeJournal;
    void changed() {
        if (follows_) ChangeJournal::Noted(*this, ChangeJournal::Kind::Pose);
    }
    bool plain() const { return !turned_ && !scaled_; }
    void refreshTurned() {
        turned_ = localRotation_.x != 0 || localRotation_.y != 0 || localRotation_.z != 0 || localRotation_.w != 1;
    }
    void refreshScaled() { scaled_ = localScale_.x != 1 || localScale_.y != 1 || localScale_.z != 1; }
    detail::Follows* follows_ = nullptr;  // none until a reader follows it or one below
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    // Teardown's marks: taken off its parent; has children to drop.
    bool detached_ = false;
    bool pruneChildren_ = false;
    // Kept by every write of the rotation and of the scale.
    bool turned_ = false, scaled_ = false;
};

// The journal's looks at a transform, inline: a reader may ask them of every object it writes.
inline bool ChangeJournal::follows(Reader r, const Transform& t) const {
    return t.follows_ && (t.follows_->here & (1u << r));
}
inline uint32_t ChangeJournal::followedBelow(Reader r, const Transform& t) const {
    return t.follows_ ? t.follows_->below[r] : 0;
}
inline bool ChangeJournal::listed(Reader r, const Transform& t) const {
    return t.follows_ && t.follows_->listedAt[r] != detail::Follows::kNotListed;
}

}  // namespace engine
