/*
 * Checks the game's synthesised sounds from their designs to the final mix. The settings test
 * follows the clips through the audio module's renderer, where effects are rendered ahead and a
 * tune only once it is played. The other tests render effects and tunes directly and measure the
 * samples: peak, loudness, offset from zero, silence at the end and the join of a loop. The last
 * one mixes several sounds by hand to show that the headroom and the limiter together keep a stack
 * within range.
 */
#include "content/Sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "common/DataFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixLimiter.h"

using namespace Quellora;
using namespace Quellora::content;
using testing_support::EngineInTempFolder;

namespace {
// The largest jump between neighbouring samples, used as a yardstick for the jump at a loop's
// join. Gives 0 for fewer than two samples.
float MaxStep(const std::vector<float>& s) {
    float m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}
// The mean of the samples, which is near 0 for a wave centred on zero. The clip must not be empty,
// since the sum is divided by its size. Summing in double keeps small samples from being lost over
// a long tune.
float Dc(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += v;
    return static_cast<float>(sum / static_cast<double>(s.size()));
}
}  // namespace

TEST(Sounds, EveryEntryHasAClipRenderedOffTheMainThread) {
    EngineInTempFolder env;
    env.eng->module<engine::AudioModule>().renderWithoutDevice = true;
    AudioSettingsRef settings = MakeSoundSettings();
    std::set<std::string> names;
    for (const auto& e : AudioSettings::kEntries) {
        // The entry's content is a pointer to a member, so this picks that entry's field out of
        // the settings object.
        const AudioContent& c = (*settings).*e.content;
        ASSERT_TRUE(c.clip) << e.name;
        EXPECT_GT(c.clip->length, 0) << e.name;
        ASSERT_TRUE(c.output) << e.name;
        EXPECT_EQ(c.output->name, std::string(e.name).starts_with("BGM") ? "Music" : "Effects") << e.name;
        names.insert(c.clip->name);
    }
    // The set drops repeats, so two entries sharing a clip name would bring the count below 20.
    EXPECT_EQ(names.size(), 20u) << "one clip per entry";
    // The log and the scripted player know these names.
    EXPECT_EQ(settings->hpLost.clip->name, "hp_lost");
    EXPECT_EQ(settings->BGM.clip->name, "bgm_default");
    EXPECT_LT(settings->BGM.volume, settings->victory.volume) << "music sits under the effects";

    auto& audio = env.eng->module<engine::AudioModule>();
    // Waits for the renderer's work; without it, the sample counts below could be read before the
    // effects are done.
    audio.renderer().Finish();
    auto rendered = [](const engine::AudioClipRef& clip) {
        return clip->samples.size() == static_cast<size_t>(std::lround(clip->length * kSoundRate));
    };
    for (const auto& e : AudioSettings::kEntries) {
        const auto& clip = ((*settings).*e.content).clip;
        // One tune plays at a time: none is rendered before it is played.
        EXPECT_EQ(rendered(clip), !std::string(e.name).starts_with("BGM")) << e.name;
    }
    auto* speaker = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    speaker->clip = settings->BGM.clip;
    speaker->Play();
    audio.renderer().Finish();
    EXPECT_TRUE(rendered(settings->BGM.clip)) << "rendered once it is played";
    EXPECT_TRUE(settings->BGM_Global.clip->samples.empty()) << "the others wait their turn";
    EXPECT_TRUE(settings->BGM_VietNam.clip->samples.empty());
}

TEST(Sounds, EffectsAreCleanAndEquallyLoud) {
    for (const EffectDesign& d : EffectDesigns()) {
        const auto s = RenderEffect(d);
        ASSERT_FALSE(s.empty()) << d.clip;
        EXPECT_LT(std::abs(s.front()), 1e-3f) << d.clip;
        EXPECT_LT(std::abs(s.back()), 1e-3f) << d.clip;
        EXPECT_LE(engine::synth::Peak(s), kSoundPeak + 1e-4f) << d.clip;
        EXPECT_LT(std::abs(Dc(s)), 1e-3f) << d.clip;
        // The window is a twentieth of a second. Loudness is taken from the loudest 50 ms, so a
        // long quiet tail does not make an effect count as softer.
        EXPECT_NEAR(engine::synth::WindowedRmsPeak(s, kSoundRate / 20), kSoundRms, 0.01f) << d.clip;
    }
}

// Every note of an effect rings out inside its clip, and the silence after it rests at zero.
TEST(Sounds, EffectsHoldTheirNotesAndEndInTrueSilence) {
    for (const EffectDesign& d : EffectDesigns()) {
        // The time at which the last note stops ringing, which need not be the note that starts
        // last. If that is 0.70 s, the clip must last at least 0.73 s.
        double end = 0;
        for (const auto& layer : d.layers)
            end = std::max(end, layer.note.start + engine::synth::NoteLength(layer.instrument, layer.note));
        EXPECT_GE(d.seconds, end + 0.03) << d.clip << ": its last note is cut while it rings";
        // With less room than that, the stretch measured below could be empty or run backwards.
        // With exactly 0.03 s of room it lasts 0.006 s: it starts 0.02 s after the note and stops
        // 0.004 s before the end.
        if (d.seconds < end + 0.03) continue;
        const auto s = RenderEffect(d);
        // From just after the last note to the end's fade (the filters' own ringing has died down).
        const size_t from = engine::synth::FramesOf(end + 0.02, kSoundRate);
        const size_t to = s.size() - engine::synth::FramesOf(0.004, kSoundRate);
        float tail = 0;
        for (size_t i = from; i < to; ++i) tail = std::max(tail, std::abs(s[i]));
        EXPECT_LT(tail, 0.003f) << d.clip << ": the tail rests off zero";
    }
}

TEST(Sounds, TunesParseAndLoopWithoutASeam) {
    for (const TuneDesign& t : TuneDesigns()) {
        const auto song = LoadTune(t);
        ASSERT_TRUE(song) << t.resource;
        // A whole number of bars, so the beat stays in place when the tune starts over.
        EXPECT_EQ(song->totalSteps() % song->stepsPerBar(), 0);
        EXPECT_GT(song->totalSteps() * song->stepSeconds(), 20.0) << "long enough not to nag";
        const auto s = RenderTune(*song);
        ASSERT_EQ(s.size(), song->lengthSamples(kSoundRate));
        // Round the loop, the last sample runs into the first like any other pair.
        const float join = std::abs(s.front() - s.back());
        EXPECT_LT(join, 0.02f) << t.resource;
        // A second limit, relative to the tune's own steps, is the stricter one for smooth tunes:
        // with a largest step of 0.04, the join must stay under 0.01. The two limits meet at a
        // largest step of 0.08.
        EXPECT_LT(join, 0.25f * MaxStep(s)) << t.resource;
        EXPECT_LE(engine::synth::Peak(s), kSoundPeak + 1e-4f);
        EXPECT_LT(std::abs(Dc(s)), 1e-3f);
        EXPECT_NEAR(engine::synth::WindowedRmsPeak(s, kSoundRate / 20), kSoundRms, 0.01f) << t.resource;
    }
}

TEST(Sounds, TunesRenderedInPiecesAreTheTunesRenderedWhole) {
    for (const TuneDesign& t : TuneDesigns()) {
        const auto song = LoadTune(t);
        ASSERT_TRUE(song) << t.resource;
        engine::ClipRenderer::Steps steps = TuneSteps(*song);
        std::vector<float> out;
        // Starts at 1 because the call that returns true ends the loop uncounted, yet renders a
        // piece too.
        int pieces = 1;
        while (!steps(out)) ++pieces;
        EXPECT_GT(pieces, 10) << t.resource << " is short enough pieces for a frame's slice";
        // Exact equality of floats: what the synthesis carries from one piece to the next must not
        // depend on where the pieces are cut.
        EXPECT_EQ(out, RenderTune(*song)) << t.resource;
    }
}

// Five cuts 16 ms apart over the music, mixed as the device mixes them: each voice turned
// into 16 bits with the limiter's headroom, scaled by its volume and summed with saturation
// (SDL_mixer's way), then the limiter.
TEST(Sounds, StackedCutsOverTheMusicNeverClip) {
    const auto tune = LoadTune(TuneDesigns().front());
    ASSERT_TRUE(tune);
    const auto music = RenderTune(*tune);
    const auto effects = EffectDesigns();
    // The half second of music from 1.0 s to 1.5 s.
    const size_t start = kSoundRate, length = kSoundRate / 2;
    std::vector<float> plain(length, 0.0f);
    std::vector<int> sum(length, 0);
    auto add = [&](const std::vector<float>& clip, float volume, size_t at) {
        const int vol = static_cast<int>(std::lround(volume * 128));
        for (size_t i = at; i < length && i - at < clip.size(); ++i) {
            const float v = clip[i - at];
            plain[i] += v * volume;
            const int s16 = static_cast<int>(std::lround(v / engine::MixLimiter::kHeadroom * 32767));
            // Multiplying before dividing matters in whole numbers: at volume 0.5, vol is 64, and
            // 64 / 128 alone would be 0. A sample of 8192 then adds 4096. The clamp acts at each
            // addition, not just on the final sum.
            sum[i] = std::clamp(sum[i] + s16 * vol / 128, -32768, 32767);
        }
    };
    std::vector<float> musicPart(music.begin() + static_cast<std::ptrdiff_t>(start),
                                 music.begin() + static_cast<std::ptrdiff_t>(start + length));
    add(musicPart, 0.5f, 0);
    // Counts the cuts and also sets their start: the five begin at 0, 16, 32, 48 and 64 ms, so
    // they overlap.
    int cuts = 0;
    for (const EffectDesign& d : effects)
        if (d.clip.starts_with("slice_virus") && cuts < 5)
            add(RenderEffect(d), d.volume, 16 * kSoundRate / 1000 * cuts++);
    ASSERT_EQ(cuts, 5);
    EXPECT_GT(engine::synth::Peak(plain), 1.0f) << "the plain sum passes full scale: the stack needs the limiter";
    // The clamp has kept the sums in the 16-bit range, so narrowing them changes no value.
    std::vector<int16_t> mix(sum.begin(), sum.end());
    int saturated = 0;
    for (int v : sum) saturated += v >= 32767 || v <= -32768;
    EXPECT_EQ(saturated, 0) << "the headroom keeps the 16-bit sum from saturating";
    engine::MixLimiter limiter(kSoundRate, 1);
    limiter.Process(mix.data(), mix.size());
    EXPECT_LE(limiter.TakePeak(), engine::MixLimiter::kCeiling + 1e-3f);
}
