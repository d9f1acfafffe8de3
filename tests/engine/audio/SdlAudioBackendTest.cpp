#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/audio/MixLimiter.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

AudioClipRef Tone(float seconds, int rate = 44100) {
    auto c = std::make_shared<AudioClip>();
    c->name = "tone";
    c->sampleRate = rate;
    c->length = seconds;
    c->samples.resize(static_cast<size_t>(seconds * static_cast<float>(rate)));
    // A square wave that flips every 50 samples: 441 Hz at a rate of 44100, half that at 22050.
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = (i / 50) % 2 ? 0.5f : -0.5f;
    return c;
}

// The real device path on SDL's dummy driver: mixing runs, nothing is heard.
struct SdlAudio : ::testing::Test {
    void SetUp() override {
        // SDL picks its driver when audio is opened, so the variable must be set before Open.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = SdlAudioBackend::Open();
        ASSERT_TRUE(backend) << SDL_GetError();
    }
    std::unique_ptr<SdlAudioBackend> backend;
};

}  // namespace

TEST_F(SdlAudio, ConvertsClipsToTheDeviceFormatOnce) {
    EXPECT_EQ(backend->name(), "sdl2-mixer/dummy");
    ASSERT_EQ(backend->deviceFrequency(), 44100);
    ASSERT_GT(backend->deviceFrameBytes(), 0);
    auto clip = Tone(0.5f);
    const size_t length = clip->samples.size();
    EXPECT_EQ(backend->ChunkBytes(clip), length * static_cast<size_t>(backend->deviceFrameBytes()));
    // The device's copy is the only one kept; it still plays and is not converted again.
    EXPECT_TRUE(clip->onDevice);
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_EQ(clip->samples.capacity(), 0u);
    EXPECT_EQ(backend->ChunkBytes(clip), length * static_cast<size_t>(backend->deviceFrameBytes()));
    EXPECT_EQ(backend->cachedChunks(), 1u);
    EXPECT_NE(backend->Start(clip, false, 1, 0), 0u);

    // A clip at another rate is resampled: about twice the frames from 22050 Hz.
    auto low = Tone(0.5f, 22050);
    const double frames = static_cast<double>(backend->ChunkBytes(low)) / backend->deviceFrameBytes();
    EXPECT_NEAR(frames, 22050.0, 64.0);

    clip.reset();
    low.reset();
    backend->Update(0);
    EXPECT_EQ(backend->cachedChunks(), 0u) << "chunks go with their clips";
    EXPECT_EQ(backend->ChunkBytes(std::make_shared<AudioClip>()), 0u) << "an empty clip has no chunk";
}

TEST_F(SdlAudio, VoicesPlayStopAndEndOnTheirOwn) {
    auto loop = Tone(0.1f);
    const VoiceId v = backend->Start(loop, true, 0.5f, 0);
    // An id of 0 means that no voice was started.
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(backend->IsPlaying(v, 0));
    backend->SetVolume(v, 0.25f);
    backend->Stop(v);
    EXPECT_FALSE(backend->IsPlaying(v, 0));

    auto blip = Tone(0.02f);
    const VoiceId b = backend->Start(blip, false, 1, 0);
    ASSERT_NE(b, 0u);
    // The dummy driver mixes in real time; wait (boundedly) for the blip to run out.
    for (int i = 0; i < 300 && backend->IsPlaying(b, 0); ++i) SDL_Delay(10);
    // This fails if the 300 waits of 10 ms, about 3 s, were not enough.
    EXPECT_FALSE(backend->IsPlaying(b, 0));
}

TEST_F(SdlAudio, AStackOfLoudVoicesLeavesTheDeviceUnderTheCeiling) {
    // Eight full-scale voices at full volume: four times what a plain 16-bit sum can hold.
    std::vector<AudioClipRef> clips;
    for (int i = 0; i < 8; ++i) {
        auto c = Tone(0.6f);
        for (float& v : c->samples) v *= 2;  // and past full scale, clipped to it
        clips.push_back(c);
        ASSERT_NE(backend->Start(clips.back(), false, 1, 0), 0u);
    }
    backend->TakeOutputPeak();
    float peak = 0;
    // The dummy driver mixes in real time: a few of its buffers.
    for (int i = 0; i < 30; ++i) {
        SDL_Delay(10);
        peak = std::max(peak, backend->TakeOutputPeak());
    }
    EXPECT_GT(peak, 0.8f) << "the stack was mixed and brought up to the ceiling";
    EXPECT_LE(peak, MixLimiter::kCeiling + 1e-3f);
}

TEST_F(SdlAudio, AddsChannelsWhenEveryOneIsBusy) {
    auto loop = Tone(0.1f);
    std::vector<VoiceId> voices;
    // Looping tones do not end by themselves, so each voice holds its channel and five beyond the
    // initial number force the mixer to grow.
    for (int i = 0; i < SdlAudioBackend::kInitialChannels + 5; ++i)
        voices.push_back(backend->Start(loop, true, 0.1f, 0));
    EXPECT_GE(backend->mixerChannels(), SdlAudioBackend::kInitialChannels + 5);
    for (VoiceId v : voices) EXPECT_TRUE(backend->IsPlaying(v, 0));
    backend->Stop(voices[3]);
    EXPECT_FALSE(backend->IsPlaying(voices[3], 0));
    EXPECT_TRUE(backend->IsPlaying(voices[4], 0)) << "stopping one voice leaves its neighbours";
    // A freed channel is reused; the stopped voice must not come back to life through it.
    const VoiceId again = backend->Start(loop, true, 0.1f, 0);
    EXPECT_TRUE(backend->IsPlaying(again, 0));
    EXPECT_FALSE(backend->IsPlaying(voices[3], 0));
}

TEST_F(SdlAudio, AWindowedEngineHearsSourcesThroughTheDevice) {
    backend.reset();  // the module opens its own
    EngineOptions options;
    // Without headless the engine opens the SDL device, and the variable from SetUp still selects
    // the dummy driver.
    options.headless = false;
    Engine eng(options);
    auto& audio = eng.module<AudioModule>();
    EXPECT_EQ(audio.backend().name(), "sdl2-mixer/dummy");
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->clip = Tone(0.1f);
    s->loop = true;
    s->Play();
    eng.Step(1.0f / 60);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}
