#include "content/Sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "common/DataFixture.h"
#include "engine/audio/AudioSource.h"

using namespace Quellora;
using namespace Quellora::content;
using testing_support::EngineInTempFolder;

namespace {
float MaxStep(const std::vector<float>& s) {
    float m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}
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
        const AudioContent& c = (*settings).*e.content;
        ASSERT_TRUE(c.clip) << e.name;
        EXPECT_GT(c.clip->length, 0) << e.name;
        ASSERT_TRUE(c.output) << e.name;
        EXPECT_EQ(c.output->name, std::string(e.name).starts_with("BGM") ? "Music" : "Effects") << e.name;
        names.insert(c.clip->name);
    }
    EXPECT_EQ(names.size(), 20u) << "one clip per entry";
    // The log and the scripted player know these names.
    EXPECT_EQ(settings->hpLost.clip->name, "hp_lost");
    EXPECT_EQ(settings->BGM.clip->name, "bgm_default");
    EXPECT_LT(settings->BGM.volume, settings->victory.volume) << "music sits under the effects";

    env.eng->module<engine::AudioModule>().renderer().Finish();
    for (const auto& e : AudioSettings::kEntries) {
        const auto& clip = ((*settings).*e.content).clip;
        EXPECT_EQ(clip->samples.size(), static_cast<size_t>(std::lround(clip->length * kSoundRate))) << e.name;
    }
}

TEST(Sounds, EffectsAreCleanAndEquallyLoud) {
    for (const EffectDesign& d : EffectDesigns()) {
        const auto s = RenderEffect(d);
        ASSERT_FALSE(s.empty()) << d.clip;
        EXPECT_LT(std::abs(s.front()), 1e-3f) << d.clip;
        EXPECT_LT(std::abs(s.back()), 1e-3f) << d.clip;
        EXPECT_LE(engine::synth::Peak(s), kSoundPeak + 1e-4f) << d.clip;
        EXPECT_LT(std::abs(Dc(s)), 1e-3f) << d.clip;
        EXPECT_NEAR(engine::synth::WindowedRmsPeak(s, kSoundRate / 20), kSoundRms, 0.01f) << d.clip;
    }
}

TEST(Sounds, TunesParseAndLoopWithoutASeam) {
    for (const TuneDesign& t : TuneDesigns()) {
        const auto song = LoadTune(t);
        ASSERT_TRUE(song) << t.resource;
        EXPECT_EQ(song->totalSteps() % song->stepsPerBar(), 0);
        EXPECT_GT(song->totalSteps() * song->stepSeconds(), 20.0) << "long enough not to nag";
        const auto s = RenderTune(*song);
        ASSERT_EQ(s.size(), song->lengthSamples(kSoundRate));
        // Round the loop, the last sample runs into the first like any other pair.
        const float join = std::abs(s.front() - s.back());
        EXPECT_LT(join, 0.02f) << t.resource;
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
        int pieces = 1;
        while (!steps(out)) ++pieces;
        EXPECT_GT(pieces, 10) << t.resource << " is short enough pieces for a frame's slice";
        EXPECT_EQ(out, RenderTune(*song)) << t.resource;
    }
}
