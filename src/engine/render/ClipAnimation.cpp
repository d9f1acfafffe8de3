/*
 * Drives a clip function with a time from 0 to 1. Enabling only raises a flag, and the next
 * LateUpdate starts playback if playAutomatically is set; later ones advance it.
 */
#include "engine/render/ClipAnimation.h"

#include <cmath>

#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace engine {

void ClipAnimation::apply(float t) {
    if (!clip) return;
    try {
        clip(gameObject(), t);
    } catch (const std::exception& e) {
        // Playback goes on after a failure, so a clip that keeps throwing logs on each apply.
        Log::Error("Animation clip of " + name() + " failed: " + e.what());
    } catch (...) {
        Log::Error("Animation clip of " + name() + " failed");
    }
}

void ClipAnimation::Play() {
    autoPlayPending_ = false;
    playing_ = true;
    elapsed_ = 0;
    apply(0);
    if (clipLength <= 0) {
        apply(1);
        playing_ = false;
    }
}

void ClipAnimation::Stop() { playing_ = autoPlayPending_ = false; }

float ClipAnimation::normalizedTime() const { return clipLength > 0 ? math::Clamp01(elapsed_ / clipLength) : 1.0f; }

void ClipAnimation::OnEnable() { autoPlayPending_ = true; }

void ClipAnimation::OnDisable() { playing_ = autoPlayPending_ = false; }

void ClipAnimation::LateUpdate() {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playAutomatically) {
            Play();
            // The starting frame shows time 0; its delta is not added.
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
        // Keeps the overshoot: with length 2, 2.3 becomes 0.3 and applies 0.15.
        elapsed_ = std::fmod(elapsed_, clipLength);
        apply(elapsed_ / clipLength);
        return;
    }
    elapsed_ = clipLength;
    // Cleared before the last apply, so a clip that calls Play() from there keeps playing.
    playing_ = false;
    apply(1);
}

}  // namespace engine
