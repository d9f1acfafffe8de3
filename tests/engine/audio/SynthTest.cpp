#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NotePattern.h"
#include "engine/audio/NullAudioBackend.h"

using namespace engine;
using namespace engine::synth;

namespace {
constexpr int kRate = 44100;

Instrument Harsh(Wave wave) {
    Instrument i;
    i.wave = wave;
    i.env = {0, 0.05f, 0.8f, 0};  // asks for hard edges
    return i;
}

float MaxStep(const std::vector<float>& s, size_t from, size_t to) {
    float m = 0;
    for (size_t i = from + 1; i < to; ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}
}  // namespace

TEST(Synth, ClipsStartAndEndSilentWhateverTheInstrument) {
    for (Wave wave : {Wave::Square, Wave::Saw, Wave::Noise, Wave::Sine}) {
        // The note is still sounding when the clip ends, and starts on the first sample.
        const auto s = RenderLayers({{Harsh(wave), {0, 1.0, 220}}}, 0.2, kRate, 0.25f, 0.9f);
        ASSERT_EQ(s.size(), FramesOf(0.2, kRate));
        EXPECT_LT(std::abs(s.front()), 1e-4f);
        EXPECT_LT(std::abs(s.back()), 1e-4f);
        // The first and last half millisecond stay far under the clip's peak: faded, not cut.
        float edge = 0;
        for (size_t i = 0; i < 22; ++i) edge = std::max({edge, std::abs(s[i]), std::abs(s[s.size() - 1 - i])});
        EXPECT_LT(edge, 0.06f * Peak(s)) << static_cast<int>(wave);
        // No step at the ends is much bigger than the wave makes in the middle.
        const float body = MaxStep(s, s.size() / 3, 2 * s.size() / 3);
        EXPECT_LE(MaxStep(s, 0, 400), body * 1.5f) << static_cast<int>(wave);
        EXPECT_LE(MaxStep(s, s.size() - 400, s.size()), body * 1.5f) << static_cast<int>(wave);
    }
}

TEST(Synth, EnvelopeReachesZeroAfterItsRelease) {
    const Envelope env{0.01f, 0.1f, 0.5f, 0.2f};
    EXPECT_FLOAT_EQ(EnvelopeLevel(env, 0, 1), 0);
    EXPECT_FLOAT_EQ(EnvelopeLevel(env, 0.01, 1), 1);
    EXPECT_FLOAT_EQ(EnvelopeLevel(env, 0.5, 1), 0.5f);
    EXPECT_NEAR(EnvelopeLevel(env, 1.1, 1), 0.5f * 0.25f, 1e-5f);
    EXPECT_NEAR(EnvelopeLevel(env, 1.2, 1), 0, 1e-9);
    EXPECT_EQ(EnvelopeLevel(env, 1.25, 1), 0);
    // Let go during the attack: the release falls from where it was.
    EXPECT_NEAR(EnvelopeLevel(env, 0.005, 0.005), 0.5f, 1e-5f);
}

TEST(Synth, NormaliseBringsClipsToOneLoudnessUnderTheCeiling) {
    Instrument soft = Harsh(Wave::Sine);
    soft.gain = 0.05f;
    Instrument loud = Harsh(Wave::Square);
    loud.gain = 3;
    const auto a = RenderLayers({{soft, {0, 0.3, 440}}}, 0.4, kRate, 0.2f, 0.9f);
    const auto b = RenderLayers({{loud, {0, 0.3, 110}}}, 0.4, kRate, 0.2f, 0.9f);
    EXPECT_NEAR(WindowedRmsPeak(a, kRate / 20), 0.2f, 0.002f);
    EXPECT_NEAR(WindowedRmsPeak(b, kRate / 20), 0.2f, 0.002f);
    // A spiky sound is held under the ceiling rather than clipped.
    std::vector<float> spike(kRate / 10, 0.0f);
    spike[100] = 1;
    Normalize(spike, kRate, 0.5f, 0.9f);
    EXPECT_FLOAT_EQ(Peak(spike), 0.9f);
}

TEST(Synth, DcIsTakenOutAndSilenceAfterItRestsAtZero) {
    // A sound whose body sits off centre, then half a second of silence.
    std::vector<float> s(kRate, 0.0f);
    for (size_t i = 0; i < s.size() / 2; ++i) s[i] = 0.3f + 0.2f * std::sin(static_cast<float>(i) * 0.05f);
    RemoveDc(s, kRate);
    double body = 0;
    for (size_t i = s.size() / 4; i < s.size() / 2; ++i) body += s[i];
    EXPECT_NEAR(body / static_cast<double>(s.size() / 4), 0, 0.01) << "the body is centred";
    // Taking the mean away would leave the silence resting at -0.15.
    float tail = 0;
    for (size_t i = s.size() * 3 / 4; i < s.size(); ++i) tail = std::max(tail, std::abs(s[i]));
    EXPECT_LT(tail, 1e-3f);

    // A loop's filter starts where one time round leaves it: the seam is no bigger than before.
    std::vector<float> loop(kRate / 2);
    for (size_t i = 0; i < loop.size(); ++i)
        loop[i] =
            0.25f + 0.5f * std::sin(2 * 3.14159265f * 4 * static_cast<float>(i) / static_cast<float>(loop.size()));
    RemoveDc(loop, kRate, true);
    EXPECT_LT(std::abs(loop.front() - loop.back()), 2 * MaxStep(loop, 1, loop.size()));
    double sum = 0;
    for (float v : loop) sum += v;
    EXPECT_NEAR(sum / static_cast<double>(loop.size()), 0, 0.01);
}

TEST(Synth, WavHeaderAndSamples) {
    const std::string wav = EncodeWav({0, 1, -1, 2}, 22050);
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    auto sample = [&](int i) {
        return static_cast<int16_t>(static_cast<uint8_t>(wav[44 + 2 * i]) |
                                    (static_cast<uint8_t>(wav[45 + 2 * i]) << 8));
    };
    EXPECT_EQ(sample(1), 32767);
    EXPECT_EQ(sample(2), -32767);
    EXPECT_EQ(sample(3), 32767);  // clipped, not wrapped
}

TEST(Song, LoopJoinCarriesTheLastNotesTail) {
    const char* text =
        "tempo 120\nbeats 1\nsteps 2\n"
        "instrument ring wave=triangle attack=0.01 decay=0 sustain=1 release=0.2 gate=1\n"
        "pattern p\nring C4 . E4 G4\n"
        "song p\n";
    const SongParse parsed = ParseSong(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto loop = RenderSong(parsed.song, kRate);
    ASSERT_EQ(loop.size(), static_cast<size_t>(kRate));  // 2 bars of a half-second beat
    // The same notes into a longer buffer: what rings past the end must be what the loop starts with.
    std::vector<float> open(loop.size() * 2, 0.0f);
    const double step = parsed.song.stepSeconds();
    AddNote(parsed.song.instruments[0].sound, {0, step, MidiToHz(60)}, kRate, open, false, 1);
    AddNote(parsed.song.instruments[0].sound, {2 * step, step, MidiToHz(64)}, kRate, open, false, 2);
    AddNote(parsed.song.instruments[0].sound, {3 * step, step, MidiToHz(67)}, kRate, open, false, 3);
    for (size_t i = 0; i < loop.size(); i += 97) {
        const float expected = open[i] + open[i + loop.size()];
        ASSERT_NEAR(loop[i], expected, 1e-5f) << i;
    }
    EXPECT_GT(std::abs(loop[kRate / 20]), 0.01f) << "the tail wrapped round";
    // So the join is no rougher than the wave itself.
    EXPECT_LE(std::abs(loop.front() - loop.back()), MaxStep(loop, 0, loop.size()));
}

TEST(ClipRendering, ADeviceWaitsForTheSamplesTheNullOneDoesNot) {
    struct HearingDevice : NullAudioBackend {
        bool playsSamples() const override { return true; }
    };
    for (bool hears : {true, false}) {
        Engine eng;
        AudioModule& audio = eng.module<AudioModule>();
        audio.renderWithoutDevice = true;
        if (hears) audio.SetBackend(std::make_unique<HearingDevice>());
        auto& device = dynamic_cast<NullAudioBackend&>(audio.backend());
        auto clip = std::make_shared<AudioClip>();
        clip->name = "tune";
        clip->length = 0.5f;
        std::promise<void> go;
        auto gate = go.get_future().share();
        audio.RenderInBackground(clip, [gate](const std::atomic<bool>&) {
            gate.wait();
            return std::vector<float>(kRate / 2, 0.25f);
        });
        auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = clip;
        source->Play();
        eng.Run(3, 0.25f);
        // Past its length already on the null device; still waiting to be heard on the other.
        EXPECT_EQ(source->isPlaying(), hears);
        EXPECT_EQ(device.voices().size(), hears ? 0u : 1u) << hears;
        go.set_value();
        audio.renderer().Finish();
        EXPECT_EQ(clip->samples.size(), static_cast<size_t>(kRate / 2));
        eng.Step(0.25f);  // t = 1
        ASSERT_EQ(device.voices().size(), 1u);
        // Heard from the frame the samples came, for its whole length.
        EXPECT_EQ(device.voices()[0].startTime, hears ? 1.0 : 0.0);
        EXPECT_EQ(device.voices()[0].endTime, hears ? 1.5 : 0.5);
    }
}

TEST(ClipRendering, ShuttingDownCancelsALongRender) {
    std::atomic<bool> sawCancel{false};
    {
        Engine eng;
        eng.module<AudioModule>().renderWithoutDevice = true;
        auto clip = std::make_shared<AudioClip>();
        clip->length = 1;
        std::promise<void> started;
        auto running = started.get_future();
        eng.module<AudioModule>().RenderInBackground(clip, [&](const std::atomic<bool>& cancel) {
            started.set_value();
            while (!cancel) std::this_thread::yield();
            sawCancel = true;
            return std::vector<float>();
        });
        running.wait();
    }  // would hang here if the worker were not told
    EXPECT_TRUE(sawCancel);
}

TEST(ClipRendering, NothingIsRenderedForADeviceThatPlaysNoSamples) {
    Engine eng;  // headless: the null device
    AudioModule& audio = eng.module<AudioModule>();
    auto clip = std::make_shared<AudioClip>();
    clip->length = 0.5f;
    bool ran = false;
    audio.RenderInBackground(clip, [&ran](const std::atomic<bool>&) {
        ran = true;
        return std::vector<float>(kRate / 2, 0.25f);
    });
    audio.renderer().Finish();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(clip->samples.empty()) << "the length is all the null device needs";
}

// Without threads the render shares the main thread: each Deliver runs steps only until its
// slice is spent, and a clip is filled in the Deliver that finishes its last step.
TEST(ClipRendering, WithoutThreadsDeliverRunsASliceOfStepsAFrame) {
    ClipRenderer renderer(/*threaded=*/false, /*sliceSeconds=*/0);
    auto clip = std::make_shared<AudioClip>();
    clip->length = 1;
    clip->sampleRate = 8;
    int calls = 0;
    renderer.Submit(clip, ClipRenderer::Steps([&calls](std::vector<float>& out) {
                        out.push_back(static_cast<float>(++calls));
                        return out.size() == 8;
                    }));
    auto quick = std::make_shared<AudioClip>();
    quick->length = 1;
    quick->sampleRate = 2;
    renderer.Submit(quick, [](const std::atomic<bool>&) { return std::vector<float>{0.5f, 0.5f}; });
    EXPECT_EQ(calls, 0) << "nothing runs inside Submit";
    for (int frame = 1; frame < 8; ++frame) {
        EXPECT_EQ(renderer.Deliver(), 0);
        EXPECT_EQ(calls, frame) << "a spent slice stops after the step it is in";
        EXPECT_TRUE(renderer.IsPending(clip.get()));
    }
    EXPECT_EQ(renderer.Deliver(), 1);
    EXPECT_EQ(clip->samples, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(renderer.IsPending(quick.get())) << "in the order asked for";
    renderer.Finish();
    EXPECT_EQ(quick->samples.size(), 2u);
    EXPECT_FALSE(renderer.busy());
}

TEST(ClipRendering, ASongInPiecesIsTheSongInOne) {
    // Eight notes, the last ringing over the loop's start.
    const SongParse parsed = ParseSong(
        "tempo 132\ninstrument lead wave=square release=0.2\ninstrument bass wave=triangle pitch=C2\n"
        "pattern a\nlead E5 - G5 - . . . . . . . . . . . .\nbass C3 - - - - - - - . . . . x . . .\nsong a a\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const std::vector<float> whole = RenderSong(parsed.song, kRate);
    for (size_t notes : {1u, 2u, 3u, 100u}) {
        SongRender render(parsed.song, kRate);
        int steps = 0;
        while (!render.Step(notes)) ++steps;
        EXPECT_EQ(render.Take(), whole) << notes << " notes a step";
        EXPECT_EQ(steps, static_cast<int>((8 + notes - 1) / notes) - 1) << notes << " notes a step, eight notes";
    }
}
