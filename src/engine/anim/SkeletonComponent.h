#pragma once
// What the world and UI skeleton components share.
#include <memory>
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Component.h"
#include "engine/render/Renderers.h"

namespace engine {

// How a skeleton component is set up (world and UI alike).
struct SkeletonSetup {
    std::shared_ptr<const SkeletonData> skeletonDataAsset;
    std::string initialSkinName;
    std::string startingAnimation;  // played on track 0 at initialisation when set
    bool loop = true;               // whether the starting animation loops
    float timeScale = 1;
};

namespace detail {

// Skeleton plus animation state built from a setup.
class SkeletonInstance {
public:
    // Builds skeleton and state (again when `overwrite`); needs a data asset.
    void Initialize(const SkeletonSetup& setup, bool overwrite);
    bool valid() const { return skeleton_ != nullptr; }
    AnimationState* state() { return state_.get(); }
    Skeleton* skeleton() { return skeleton_.get(); }
    void Advance(float dt, float timeScale);
    void Clear();

private:
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
};

}  // namespace detail

// The data asset and skin, lazy building and the per-frame advance. Base is the
// component kind drawn.
template <class Base>
class SkeletonComponent : public Base, public SkeletonSetup {
public:
    // Rebuilds skeleton and state (with initialSkinName) when overwrite or not built yet.
    void Initialize(bool overwrite);
    bool valid() const { return instance_.valid(); }
    // Built on first use; none without a data asset.
    AnimationState* state();
    Skeleton* skeleton();

    void Awake() override;
    void Update() override;

private:
    detail::SkeletonInstance instance_;
};

extern template class SkeletonComponent<Renderer>;
extern template class SkeletonComponent<Component>;

}  // namespace engine
