#include "gameplay/effects/VirusFace.h"

#include <atomic>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace Quellora {

namespace {

uint64_t splitmix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t nextSeed() {
    static std::atomic<uint64_t> count{0};
    return ++count;
}

}  // namespace

void VirusFace::Start() {
    state_ = seed != 0 ? seed : nextSeed();
    // The first wait may be short too, so a fresh crowd is already out of step.
    untilBlink_ = unit() * kMaxGap;
}

float VirusFace::unit() { return static_cast<float>(static_cast<double>(splitmix(state_) >> 11) * 0x1.0p-53); }

float VirusFace::nextGap() { return kMinGap + unit() * (kMaxGap - kMinGap); }

void VirusFace::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (closedLeft_ > 0) {
        closedLeft_ -= dt;
        if (closedLeft_ <= 0) {
            closedLeft_ = 0;
            untilBlink_ = nextGap();
        }
    } else {
        untilBlink_ -= dt;
        if (untilBlink_ <= 0) {
            untilBlink_ = 0;
            closedLeft_ = kClosedFor;
        }
    }
    // The skeleton is posed again from its animations each frame, so the closed face is
    // set every frame of the blink; between blinks the skeleton is not even read.
    if (closedLeft_ <= 0) return;
    auto* anim = GetComponent<engine::SkeletonAnimation>();
    engine::Skeleton* sk = anim ? anim->skeleton() : nullptr;
    if (!sk) return;
    if (engine::Slot* face = sk->FindSlot("face"); face && face->attachmentName == kOpen)
        face->attachmentName = kClosed;
}

}  // namespace Quellora
