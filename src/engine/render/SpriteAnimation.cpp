/*
 * Plays a clip, a function called with the game object and a position from 0 to 1. Enabling only
 * marks a start as pending; LateUpdate acts on it, so a Stop or disable before then cancels it.
 * From then on LateUpdate adds the frame time and applies the new position.
 */
#include "engine/render/SpriteAnimation.h"

#include <cmath>

#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace engine {

void Animation::apply(float t) {
    if (!clip) return;
    try {
        clip(gameObject(), t);
    } catch (const std::exception& e) {
        Log::Error("Animation clip of " + name() + " failed: " + e.what());
    } catch (...) {
        Log::Error("Animation clip of " + name() + " failed");
    }
}

void Animation::Play() {
    autoPlayPending_ = false;
    playing_ = true;
    elapsed_ = 0;
    apply(0);
    // Both ends are applied at once and playing ends here, before LateUpdate could take elapsed_
    // modulo zero.
    if (clipLength <= 0) {
        apply(1);
        playing_ = false;
    }
}

void Animation::Stop() { playing_ = autoPlayPending_ = false; }

float Animation::normalizedTime() const { return clipLength > 0 ? math::Clamp01(elapsed_ / clipLength) : 1.0f; }

void Animation::OnEnable() { autoPlayPending_ = true; }

void Animation::OnDisable() { playing_ = autoPlayPending_ = false; }

void Animation::LateUpdate() {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playAutomatically) {
            Play();
            return;
        }
    }
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ < clipLength) {
        apply(elapsed_ / clipLength);
        return;
    }
    if (loop) {
        // The overshoot carries over: 1.25 seconds into a 1 second clip goes on at 0.25.
        elapsed_ = std::fmod(elapsed_, clipLength);
        apply(elapsed_ / clipLength);
        return;
    }
    elapsed_ = clipLength;
    playing_ = false;
    apply(1);
}

}  // namespace engine
