#include "engine/audio/MixLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using engine::MixLimiter;

namespace {
constexpr int kRate = 44100;

// Stereo frames of a sine at `level` of full scale once mixed with the limiter's headroom.
std::vector<int16_t> Sine(size_t frames, float level, float hz) {
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float v = level / MixLimiter::kHeadroom * std::sin(2 * 3.14159265f * hz * static_cast<float>(i) / kRate);
        s[2 * i] = s[2 * i + 1] = static_cast<int16_t>(std::lround(v * 32767));
    }
    return s;
}
}  // namespace

TEST(MixLimiter, BelowTheCeilingItOnlyGivesTheHeadroomBack) {
    MixLimiter limiter(kRate, 2);
    const auto in = Sine(4000, 0.8f, 440);
    auto out = in;
    limiter.Process(out.data(), out.size());
    const size_t lag = static_cast<size_t>(limiter.lookAheadFrames()) * 2;
    for (size_t i = lag; i < out.size(); ++i) ASSERT_NEAR(out[i], in[i - lag] * MixLimiter::kHeadroom, 4.0f) << i;
    EXPECT_NEAR(limiter.TakePeak(), 0.8f, 0.01f);
    EXPECT_EQ(limiter.TakePeak(), 0) << "taken";
}

TEST(MixLimiter, ALoudStackStaysUnderTheCeilingAndComesBackAfter) {
    MixLimiter limiter(kRate, 2);
    // Quiet, then a stack three times too loud with a sudden edge, then quiet again.
    auto s = Sine(2000, 0.3f, 300);
    const auto loud = Sine(3000, 3.0f, 300);
    const auto after = Sine(20000, 0.3f, 300);
    s.insert(s.end(), loud.begin(), loud.end());
    s.insert(s.end(), after.begin(), after.end());
    limiter.Process(s.data(), s.size());
    int16_t top = 0;
    for (int16_t v : s) top = std::max<int16_t>(top, static_cast<int16_t>(std::abs(v)));
    EXPECT_LE(top, static_cast<int16_t>(MixLimiter::kCeiling * 32767 + 1));
    EXPECT_GT(top, static_cast<int16_t>(0.9f * 32767)) << "turned down to the ceiling, not far under it";
    // Long after the stack the quiet part is back at its own level.
    int16_t tail = 0;
    for (size_t i = s.size() - 4000; i < s.size(); ++i)
        tail = std::max<int16_t>(tail, static_cast<int16_t>(std::abs(s[i])));
    EXPECT_NEAR(tail / 32767.0f, 0.3f, 0.01f);
}
