#include "engine/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

MixLimiter::MixLimiter(int sampleRate, int channels)
    : channels_(std::clamp(channels, 1, 8)),
      lookAhead_(std::max(2, static_cast<int>(std::lround(kLookAheadSeconds * static_cast<float>(sampleRate))))),
      release_(static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * std::max(sampleRate, 1))))),
      delay_(static_cast<size_t>(lookAhead_ * channels_), 0.0f),
      need_(static_cast<size_t>(lookAhead_), 1.0f),
      windowMin_(static_cast<size_t>(lookAhead_), 1.0f),
      boxSum_(lookAhead_) {}

void MixLimiter::Process(int16_t* samples, size_t count) {
    const size_t frames = count / static_cast<size_t>(channels_);
    const size_t ch = static_cast<size_t>(channels_), n = static_cast<size_t>(lookAhead_);
    float peak = 0;
    for (size_t f = 0; f < frames; ++f) {
        int16_t* frame = samples + f * ch;
        float* slot = &delay_[at_ * ch];
        // The lowest gain asked for by the frame leaving the delay now and every frame behind it
        // (the ring still holds the leaving one's).
        const float lowest = *std::min_element(need_.begin(), need_.end());
        // The gain this frame asks for, at its full level.
        float loudest = 0;
        float in[8];
        for (size_t c = 0; c < ch; ++c) {
            in[c] = static_cast<float>(frame[c]) / 32768.0f * kHeadroom;
            loudest = std::max(loudest, std::abs(in[c]));
        }
        need_[at_] = loudest > kCeiling ? kCeiling / loudest : 1.0f;
        // Averaged over as many windows, the gain eases down in time for each peak and never
        // stands above what the frame leaving now asks for.
        boxSum_ += static_cast<double>(lowest) - windowMin_[at_];
        windowMin_[at_] = lowest;
        const float target = static_cast<float>(boxSum_ / static_cast<double>(n));
        gain_ = target < gain_ ? target : target - (target - gain_) * release_;
        // The oldest frame in the delay goes out; this one takes its place.
        for (size_t c = 0; c < ch; ++c) {
            const float out = std::clamp(slot[c] * gain_, -1.0f, 1.0f);
            peak = std::max(peak, std::abs(out));
            frame[c] = static_cast<int16_t>(std::lround(out * 32767.0f));
            slot[c] = in[c];
        }
        at_ = (at_ + 1) % n;
    }
    for (float seen = peak_.load(std::memory_order_relaxed);
         peak > seen && !peak_.compare_exchange_weak(seen, peak, std::memory_order_relaxed);) {
    }
}

float MixLimiter::TakePeak() { return peak_.exchange(0, std::memory_order_relaxed); }

}  // namespace engine
