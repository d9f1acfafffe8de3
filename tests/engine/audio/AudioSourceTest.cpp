/*
 * Drives audio sources against a device that makes no sound but records its voices with their
 * start, end, volume and stopped flag. The tests step the engine's clock by quarter seconds and
 * check isPlaying together with those records. A record stays in the list after its voice stops,
 * so the index follows the order of starting. Delayed starts and volume changes reach the device
 * when a frame is stepped, while Stop acts at once.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/NullAudioBackend.h"

using namespace engine;

namespace {

// Steps of a quarter second keep the clock exact in binary.
constexpr float kStep = 0.25f;

AudioClipRef Clip(const std::string& name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = length;
    c->samples.assign(static_cast<size_t>(length * c->sampleRate), 0.1f);
    return c;
}

struct AudioFixture : ::testing::Test {
    // Members are built from top to bottom: audio and device refer into eng, so eng must come
    // first. The cast throws if the engine chose another backend.
    Engine eng;
    AudioModule& audio = eng.module<AudioModule>();
    NullAudioBackend& device = dynamic_cast<NullAudioBackend&>(audio.backend());
    GameObject* go = GameObject::Create("speaker");

    AudioSource* Source(const AudioClipRef& clip, bool loop = false) {
        auto* s = go->AddComponent<AudioSource>();
        // Switched off so that a source stays silent until a test calls Play itself.
        s->playOnAwake = false;
        s->clip = clip;
        s->loop = loop;
        return s;
    }
};

}  // namespace

TEST_F(AudioFixture, HeadlessRunsOnTheNullDevice) { EXPECT_EQ(audio.backend().name(), "null"); }

TEST_F(AudioFixture, OneShotPlaysForItsLengthThenStops) {
    eng.Run(2, kStep);  // t = 0.5
    auto* s = Source(Clip("hit", 1.0f));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    ASSERT_TRUE(s->isPlaying());
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_EQ(device.voices()[0].startTime, 0.5);
    EXPECT_EQ(device.voices()[0].endTime, 1.5);
    EXPECT_FALSE(device.voices()[0].loop);

    eng.Run(3, kStep);  // t = 1.25
    EXPECT_TRUE(s->isPlaying());
    // The end time is exclusive: at exactly 1.5 the voice counts as over.
    eng.Step(kStep);  // t = 1.5: the clip has just ended
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, LoopPlaysUntilStopped) {
    auto* s = Source(Clip("music", 0.5f), true);
    s->Play();
    eng.Run(40, kStep);
    EXPECT_TRUE(s->isPlaying()) << "ten seconds is twenty lengths";
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(device.voices()[0].stopped);
    s->Stop();  // stopping a silent source is harmless
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, DelayedPlayStartsOnTimeAndCountsAsPlaying) {
    auto* s = Source(Clip("jingle", 0.5f));
    s->PlayDelayed(0.75f);
    EXPECT_TRUE(s->isPlaying()) << "a source waiting out its delay is playing";
    EXPECT_TRUE(device.voices().empty());
    eng.Run(2, kStep);  // t = 0.5
    EXPECT_TRUE(device.voices().empty());
    // The voice starts on the frame where the delay has run out, and its length counts from there:
    // 0.75 + 0.5 = 1.25.
    eng.Step(kStep);  // t = 0.75
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_EQ(device.voices()[0].startTime, 0.75);
    EXPECT_EQ(device.voices()[0].endTime, 1.25);
    eng.Run(2, kStep);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, DelayFollowsRealTimeWhileTheGameIsPaused) {
    // A scale of 0 freezes game time, yet the voice below still starts at 0.5.
    eng.time().timeScale = 0;
    auto* s = Source(Clip("button", 0.25f));
    s->PlayDelayed(0.5f);
    eng.Run(2, kStep);
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_EQ(device.voices()[0].startTime, 0.5);
}

TEST_F(AudioFixture, StopBeforeTheDelayMeansItNeverStarts) {
    auto* s = Source(Clip("late", 0.5f));
    s->PlayDelayed(0.5f);
    eng.Step(kStep);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Two more seconds, well past the 0.5 delay, show that the pending start was dropped.
    eng.Run(8, kStep);
    EXPECT_TRUE(device.voices().empty());
}

TEST_F(AudioFixture, PlayingAgainRestartsFromTheBeginning) {
    auto* s = Source(Clip("cut", 1.0f));
    s->Play();
    eng.Run(2, kStep);  // t = 0.5
    // The new start is due at 0.5 + 0.25 = 0.75, but the old voice is cut now, not then.
    s->PlayDelayed(0.25f);
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_TRUE(device.voices()[0].stopped) << "the old voice stops at once";
    eng.Step(kStep);  // t = 0.75
    ASSERT_EQ(device.voices().size(), 2u);
    EXPECT_EQ(device.voices()[1].startTime, 0.75);
    EXPECT_EQ(device.voices()[1].endTime, 1.75);
}

TEST_F(AudioFixture, GroupVolumeScalesItsSourcesAndFollowsChanges) {
    auto group = std::make_shared<AudioMixerGroup>(AudioMixerGroup{"sfx", 0.5f});
    auto* a = Source(Clip("a", 0.5f), true);
    a->volume = 0.5f;
    a->outputAudioMixerGroup = group;
    auto* b = Source(Clip("b", 0.5f), true);
    b->volume = 3.0f;  // beyond the scale: heard at full
    a->Play();
    b->Play();
    // Source volume times group volume: 0.5 * 0.5 = 0.25. The second source has no group and is
    // limited to 1.
    EXPECT_FLOAT_EQ(device.voices()[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(device.voices()[1].volume, 1.0f);

    group->volume = 0;
    // A changed group volume needs a frame to reach voices already playing.
    eng.Step(kStep);
    EXPECT_FLOAT_EQ(device.voices()[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(device.voices()[1].volume, 1.0f) << "a source outside the group is untouched";
    a->volume = 1;
    group->volume = 0.75f;
    eng.Step(kStep);
    EXPECT_FLOAT_EQ(device.voices()[0].volume, 0.75f);
}

TEST_F(AudioFixture, DeactivatedOrDestroyedSourcesFallSilent) {
    auto* s = Source(Clip("loop", 0.5f), true);
    s->Play();
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(device.voices()[0].stopped);
    // This call must add no voice: the count of 2 further down covers only the first and third
    // Play.
    s->Play();
    EXPECT_FALSE(s->isPlaying()) << "an inactive source does not play";
    go->SetActive(true);

    s->Play();
    ASSERT_EQ(device.voices().size(), 2u);
    Destroy(go);
    eng.Step(kStep);
    EXPECT_TRUE(device.voices()[1].stopped);
}

TEST_F(AudioFixture, PlayOnAwakePlaysWhenTheSourceComesToLife) {
    auto* holder = GameObject::Create("holder");
    // Made inactive before the component is added, so the clip can be set before the source wakes.
    // playOnAwake keeps its default here.
    holder->SetActive(false);
    auto* s = holder->AddComponent<AudioSource>();
    s->clip = Clip("theme", 2.0f);
    EXPECT_FALSE(s->isPlaying());
    holder->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioFixture, ACliplessSourceSaysSoAndStaysSilent) {
    LogCapture log;
    auto* s = Source(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.contains("has no clip"));
}
