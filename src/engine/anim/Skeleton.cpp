#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr float kDegToRad = Mathf::PI / 180.0f;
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

BoneKeyframe sampleBone(const std::vector<BoneKeyframe>& frames, float t) {
    if (frames.empty()) return {};
    const int i = frameAt(frames, t);
    if (i < 0) return frames.front();
    if (i + 1 >= static_cast<int>(frames.size())) return frames.back();
    const auto& a = frames[static_cast<size_t>(i)];
    const auto& b = frames[static_cast<size_t>(i) + 1];
    const float span = b.time - a.time;
    const float u = span > 0 ? (t - a.time) / span : 1.0f;
    return {t, Mathf::LerpUnclamped(a.x, b.x, u), Mathf::LerpUnclamped(a.y, b.y, u)};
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
    return {Mathf::Lerp(a.color.r, b.color.r, u), Mathf::Lerp(a.color.g, b.color.g, u),
            Mathf::Lerp(a.color.b, b.color.b, u), Mathf::Lerp(a.color.a, b.color.a, u)};
}

}  // namespace

// ---------------------------------------------------------------- data

const Attachment* SkeletonSkin::find(int slot, const std::string& n) const {
    for (const auto& a : attachments)
        if (a.slot == slot && a.attachment.name == n) return &a.attachment;
    return nullptr;
}

int SkeletonData::findBone(const std::string& n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

const SkeletonSkin* SkeletonData::findSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s.name == n) return &s;
    return nullptr;
}

const SkeletonAnimationClip* SkeletonData::findAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

// ---------------------------------------------------------------- skeleton

float Bone::worldRotation() const { return std::atan2(c, a) / kDegToRad; }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    if (!data_) data_ = std::make_shared<SkeletonData>();
    for (const auto& b : data_->bones) bones_.push_back(Bone{&b});
    for (const auto& s : data_->slots) slots_.push_back(Slot{&s, s.attachmentName, s.color});
    if (const SkeletonSkin* def = data_->findSkin(data_->defaultSkinName)) {
        skin_ = def;
        skinName_ = def->name;
    }
    SetToSetupPose();
    invalidateWorld();
}

bool Skeleton::SetSkin(const std::string& name) {
    const SkeletonSkin* s = data_->findSkin(name);
    if (!s) {
        Log::Error("Skeleton " + data_->name + ": no skin named \"" + name + "\"");
        return false;
    }
    skin_ = s;
    skinName_ = s->name;
    return true;
}

void Skeleton::ensurePose() const {
    if (!pendingPose_) return;
    AnimationState* state = pendingPose_;
    pendingPose_ = nullptr;
    state->pose();
}

void Skeleton::SetToSetupPose() {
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
    computeWorld(flipX);
}

void Skeleton::computeWorld(bool flip) const {
    worldStale_ = false;
    const float fx = flip ? -1.0f : 1.0f;
    for (auto& b : bones_) {
        const float r = b.rotation * kDegToRad;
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
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
    }
}

Bone* Skeleton::FindBone(const std::string& name) {
    const int i = data_->findBone(name);
    if (i < 0) return nullptr;
    ensureWorld();
    return &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(const std::string& name) {
    const int i = data_->findSlot(name);
    if (i < 0) return nullptr;
    ensurePose();
    return &slots_[static_cast<size_t>(i)];
}

const Attachment* Skeleton::GetAttachment(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
    ensurePose();
    const std::string& n = slots_[static_cast<size_t>(slot)].attachmentName;
    if (n.empty()) return nullptr;
    if (skin_)
        if (const Attachment* a = skin_->find(slot, n)) return a;
    if (const SkeletonSkin* def = data_->findSkin(data_->defaultSkinName); def && def != skin_)
        return def->find(slot, n);
    return nullptr;
}

// ---------------------------------------------------------------- animation state

AnimationState::AnimationState(Skeleton& skeleton) : skeleton_(skeleton) {}

// The skeleton outlives its state and keeps the last pose.
AnimationState::~AnimationState() {
    if (skeleton_.pendingPose_ == this) skeleton_.ensurePose();
}

TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    if (track < 0) {
        Log::Error("SetAnimation: track must not be negative, got " + std::to_string(track));
        return nullptr;
    }
    const SkeletonAnimationClip* anim = skeleton_.data().findAnimation(name);
    if (!anim) {
        Log::Error("Skeleton " + skeleton_.data().name + ": no animation named \"" + name + "\"");
        return nullptr;
    }
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
    auto& slot = tracks_[static_cast<size_t>(track)];
    if (slot) {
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
        if (end <= 0)
            cycles = 1;
        else if (e->loop)
            cycles = static_cast<int>(std::floor(e->trackTime / end));
        else
            cycles = e->trackTime >= end ? 1 : 0;
        while (e->cyclesReported_ < cycles) {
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
            if (i >= tracks_.size() || tracks_[i].get() != e) break;
        }
    }
    // Posing waits until the skeleton is read, from the tracks as they stand now.
    takePose();
    if (skeleton_.pendingPose_ && skeleton_.pendingPose_ != this) skeleton_.ensurePose();
    skeleton_.pendingPose_ = this;
}

void AnimationState::Apply() {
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
        if (anim.duration > 0) t = e->loop ? std::fmod(t, anim.duration) : std::min(t, anim.duration);
        pose_.push_back({&anim, t});
    }
    poseFlipX_ = skeleton_.flipX;
}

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
                    b.scaleX = b.data->scaleX * k.x;
                    b.scaleY = b.data->scaleY * k.y;
                    break;
            }
        }
        for (const auto& tl : anim.attachments) {
            if (tl.slot < 0 || tl.slot >= static_cast<int>(slots.size())) continue;
            const int i = frameAt(tl.frames, t);
            if (i >= 0)
                slots[static_cast<size_t>(tl.slot)].attachmentName = tl.frames[static_cast<size_t>(i)].attachmentName;
        }
        for (const auto& tl : anim.colors) {
            if (tl.slot < 0 || tl.slot >= static_cast<int>(slots.size()) || tl.frames.empty()) continue;
            slots[static_cast<size_t>(tl.slot)].color = sampleColor(tl.frames, t);
        }
    }
    skeleton_.worldStale_ = true;
    skeleton_.worldFlipX_ = poseFlipX_;
}

// ---------------------------------------------------------------- components

void SkeletonInstance::Clear() {
    state_.reset();
    skeleton_.reset();
}

void SkeletonInstance::Initialize(bool overwrite) {
    if (valid() && !overwrite) return;
    Clear();
    if (!skeletonDataAsset) return;
    skeleton_ = std::make_unique<Skeleton>(skeletonDataAsset);
    if (!initialSkinName.empty()) skeleton_->SetSkin(initialSkinName);
    state_ = std::make_unique<AnimationState>(*skeleton_);
    state_->timeScale = timeScale;
    if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
    state_->Apply();
}

AnimationState* SkeletonInstance::state() {
    if (!valid()) Initialize(false);
    return state_.get();
}

Skeleton* SkeletonInstance::skeleton() {
    if (!valid()) Initialize(false);
    return skeleton_.get();
}

void SkeletonInstance::Advance(float dt) {
    if (!state_) return;
    state_->timeScale = timeScale;
    state_->Update(dt);
}

template <class Base>
void SkeletonComponent<Base>::Initialize(bool overwrite) {
    instance_.skeletonDataAsset = skeletonDataAsset;
    instance_.initialSkinName = initialSkinName;
    instance_.animationName = startingAnimationName();
    instance_.loop = startingAnimationLoops();
    instance_.timeScale = timeScale;
    instance_.Initialize(overwrite);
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
    instance_.timeScale = timeScale;
    instance_.Advance(Time::deltaTime());
}

template class SkeletonComponent<Renderer>;
template class SkeletonComponent<Component>;

}  // namespace engine
