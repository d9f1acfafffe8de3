/*
 * Builds a skeleton with its animation state from a setup and advances it each frame, for both
 * component bases. Building happens in Awake or on first access, and is tried again on later calls
 * while there is no data asset.
 */
#include "engine/anim/SkeletonComponent.h"

#include "engine/time/Time.h"

namespace engine {

namespace detail {

void SkeletonInstance::Initialize(const SkeletonSetup& setup, bool overwrite) {
    if (valid() && !overwrite) return;
    // Rebuilding frees the old pair even if the asset is now missing, so earlier pointers to them
    // become invalid.
    Clear();
    if (!setup.skeletonDataAsset) return;
    skeleton_ = std::make_unique<Skeleton>(setup.skeletonDataAsset);
    if (!setup.initialSkinName.empty()) skeleton_->SetSkin(setup.initialSkinName);
    state_ = std::make_unique<AnimationState>(*skeleton_);
    state_->timeScale = setup.timeScale;
    if (!setup.startingAnimation.empty()) state_->SetAnimation(0, setup.startingAnimation, setup.loop);
    // Poses at once, so the starting animation shows before the first Update.
    state_->Apply();
}

void SkeletonInstance::Advance(float dt, float timeScale) {
    if (!state_) return;
    state_->timeScale = timeScale;
    state_->Update(dt);
}

void SkeletonInstance::Clear() {
    // The state goes first, because its destructor still uses the skeleton.
    state_.reset();
    skeleton_.reset();
}

}  // namespace detail

template <class Base>
void SkeletonComponent<Base>::Initialize(bool overwrite) {
    instance_.Initialize(*this, overwrite);
}

template <class Base>
AnimationState* SkeletonComponent<Base>::state() {
    if (!instance_.valid()) Initialize(false);
    return instance_.state();
}

template <class Base>
Skeleton* SkeletonComponent<Base>::skeleton() {
    if (!instance_.valid()) Initialize(false);
    return instance_.skeleton();
}

template <class Base>
void SkeletonComponent<Base>::Awake() {
    Initialize(false);
}

template <class Base>
void SkeletonComponent<Base>::Update() {
    if (!instance_.valid()) Initialize(false);
    instance_.Advance(Time::deltaTime(), timeScale);
}

// The template bodies live in this source file, so another base needs its own line here to link.
template class SkeletonComponent<Renderer>;
template class SkeletonComponent<Component>;

}  // namespace engine
