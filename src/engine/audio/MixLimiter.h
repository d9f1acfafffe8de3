#pragma once
// The last stage of the device's mix. Voices are mixed `kHeadroom` times quieter
// than they were made, so a stack of them (five cuts over the music) never
// saturates the 16-bit sum; this brings the sum back up and turns it down, just
// before a peak arrives, wherever it would pass the ceiling. Below the ceiling
// it is a plain gain of kHeadroom. Plain arithmetic on a buffer: it runs on the
// device's thread and in tests alike.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class MixLimiter {
public:
    static constexpr float kHeadroom = 4;     // 12 dB
    static constexpr float kCeiling = 0.95f;  // of full scale
    static constexpr float kLookAheadSeconds = 0.001f;
    static constexpr float kReleaseSeconds = 0.08f;

    MixLimiter(int sampleRate, int channels);

    // In place, on interleaved frames (up to 8 channels) mixed at 1/kHeadroom. The output
    // lags the input by lookAheadFrames() frames.
    void Process(int16_t* samples, size_t count);
    int lookAheadFrames() const { return lookAhead_; }
    // The loudest output sample since the last call, as a fraction of full scale (any thread).
    float TakePeak();

private:
    int channels_, lookAhead_;
    float release_;
    // Delayed input frames, and the gain each frame asks for, in rings of lookAhead_ frames.
    std::vector<float> delay_;
    std::vector<float> need_, windowMin_;
    size_t at_ = 0;
    // The box average of the last lookAhead_ window minima.
    double boxSum_ = 0;
    float gain_ = 1;
    std::atomic<float> peak_{0};
};

}  // namespace engine
