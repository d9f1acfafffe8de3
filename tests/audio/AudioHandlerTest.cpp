/*
 * Runs AudioHandler against a sound device that only records, and checks when sounds start, stop
 * and call back. Tests step the engine by hand in quarter-second frames, so times can be compared
 * exactly. They read the handler's sources from listAudio, the sounds really started from
 * device.voices(), and the callbacks from calls, where Note writes a label and the time.
 */
#include "audio/AudioHandler.h"

#include <gtest/gtest.h>

#include "common/DataFixture.h"
#include "engine/audio/NullAudioBackend.h"

using namespace Quellora;
using testing_support::EngineInTempFolder;

namespace {
// Quarter-second frames keep the clocks exact in binary.
constexpr float kStep = 0.25f;

// Each call makes a new clip object, so two clips can share a name and still be told apart by
// pointer.
engine::AudioClipRef Clip(const std::string& name, float length) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->length = length;
    return c;
}

// The engine is declared first because members are initialised in order, and the handler and the
// device are both fetched from it.
struct Player : ::testing::Test {
    EngineInTempFolder env;
    AudioHandler* audio = AudioHandler::Instance();
    // A cast to a reference throws when the backend is of another type, so a wrong setup fails
    // before the test body runs.
    engine::NullAudioBackend& device =
        dynamic_cast<engine::NullAudioBackend&>(env.eng->module<engine::AudioModule>().backend());
    engine::AudioMixerGroupRef fallback = std::make_shared<engine::AudioMixerGroup>(engine::AudioMixerGroup{"fx", 1});
    std::vector<std::string> calls;

    Player() { audio->defaulChannel = fallback; }
    void Run(int frames) { env.eng->Run(frames, kStep); }
    double Now() { return env.eng->time().unscaledTime; }
    AudioHandler::Callback Note(const std::string& what) {
        return [this, what] { calls.push_back(what + "@" + std::to_string(Now())); };
    }
};
}  // namespace

TEST_F(Player, OneSourcePerClipNameRestartedOnEachPlay) {
    auto hit = Clip("hit", 1);
    audio->Play(hit, 0, false, 0.5f, nullptr, nullptr);
    Run(2);  // t = 0.5, still playing
    audio->Play(hit, 0, false, 0.7f, nullptr, nullptr);
    ASSERT_EQ(audio->listAudio.size(), 1u);
    engine::AudioSource* source = audio->listAudio[0].get();
    EXPECT_EQ(&source->gameObject(), &audio->gameObject());
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
    EXPECT_EQ(source->outputAudioMixerGroup, fallback);  // none given: the default channel
    // Restarted from the beginning: a new voice from t = 0.5, the first one stopped.
    ASSERT_EQ(device.voices().size(), 2u);
    EXPECT_TRUE(device.voices()[0].stopped);
    EXPECT_EQ(device.voices()[1].startTime, 0.5);
    // Restarted at 0.5 with a length of 1, so it ends at 1.5.
    EXPECT_EQ(device.voices()[1].endTime, 1.5);

    // Another clip under the same name shares the source and plays the first clip.
    auto impostor = Clip("hit", 9);
    audio->Play(impostor, 0, true, 1, nullptr, nullptr);
    EXPECT_EQ(audio->listAudio.size(), 1u);
    EXPECT_EQ(source->clip, hit);
    EXPECT_TRUE(source->loop);
    audio->Play(Clip("other", 1), 0.5f, false, 1, nullptr, nullptr);
    EXPECT_EQ(audio->listAudio.size(), 2u);
    EXPECT_EQ(audio->played().back().clipName, "other");
    EXPECT_EQ(audio->played().back().outputName, "fx");
}

TEST_F(Player, DelayStartsTheSoundLater) {
    audio->Play(Clip("jingle", 1), 0.5f, false, 1, nullptr, nullptr);
    EXPECT_TRUE(device.voices().empty());
    EXPECT_TRUE(audio->listAudio[0]->isPlaying());  // waiting counts as playing
    // Two frames of 0.25 reach the 0.5 delay exactly.
    Run(2);
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_EQ(device.voices()[0].startTime, 0.5);
}

TEST_F(Player, CallbackFollowsLengthPlusDelayLoopedOrStopped) {
    auto loop = Clip("music", 1);
    auto shot = Clip("shot", 0.5f);
    audio->Play(loop, 0.5f, true, 1, nullptr, Note("loop"));
    audio->Play(shot, 0, false, 1, nullptr, Note("stopped"));
    audio->StopSound(shot);
    EXPECT_FALSE(audio->listAudio[1]->isPlaying());
    Run(8);  // to t = 2
    // Each callback comes at delay plus length: 0 + 0.5 for the shot, although it was stopped at
    // once, and 0.5 + 1 for the loop, although it plays on.
    EXPECT_EQ(calls, (std::vector<std::string>{"stopped@0.500000", "loop@1.500000"}));
    // Only once, though the music goes on.
    EXPECT_TRUE(audio->listAudio[0]->isPlaying());
    // A zero-length clip with no delay calls back inside Play.
    calls.clear();
    audio->Play(Clip("blank", 0), 0, false, 1, nullptr, Note("blank"));
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Player, CallbackCountsGameTimeSoAPauseHoldsIt) {
    audio->Play(Clip("win", 1), 0, false, 1, nullptr, Note("done"));
    Run(2);
    // Half a second of game time has passed. The eight paused frames move only the unscaled clock,
    // from 0.5 to 2.5, and the last two supply the missing half second, so the callback is noted
    // at 3.
    env.eng->time().timeScale = 0;
    Run(8);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(device.voices()[0].endTime <= Now()) << "the sound itself ran on";
    env.eng->time().timeScale = 1;
    Run(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"done@3.000000"}));
}

TEST_F(Player, StopSoundOfAnUnknownOrFinishedClipDoesNothing) {
    audio->StopSound(Clip("never", 1));
    EXPECT_TRUE(audio->listAudio.empty());
    audio->Play(Clip("short", 0.25f), 0, false, 1, nullptr, nullptr);
    Run(2);
    // A different object with the same name, so it finds the source by name; the sound ended at
    // 0.25 and is not marked as stopped.
    audio->StopSound(Clip("short", 0.25f));
    EXPECT_FALSE(device.voices()[0].stopped);
}

TEST_F(Player, PlayListChainsClipsAndCallsBackPerClipThenAll) {
    std::vector<engine::AudioClipRef> list = {Clip("a", 1), Clip("b", 0.5f), Clip("a", 0.25f)};
    std::vector<std::string> seen;
    // Each clip follows the one before by its length plus the delay: b starts at 0.25 + 1 + 0.25 =
    // 1.5, the second a at 1.5 + 0.5 + 0.25 = 2.25, and the final callback comes at 2.25 + 0.25 +
    // 0.25 = 2.75.
    audio->PlayList(
        list, 0.25f, false, 0.8f, nullptr, [&](const engine::AudioClipRef& c) { seen.push_back(c->name); },
        Note("all"));
    EXPECT_TRUE(audio->played().empty()) << "no log line of its own";
    ASSERT_EQ(audio->listAudio.size(), 2u);  // "a" twice shares one source
    // The later start of the shared source replaced its first one: "a" waits for 2.25.
    Run(6);  // t = 1.5: b starts after a's length plus the delay
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_EQ(device.voices()[0].clip->name, "b");
    EXPECT_EQ(device.voices()[0].startTime, 1.5);
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    Run(3);  // t = 2.25
    ASSERT_EQ(device.voices().size(), 2u);
    EXPECT_EQ(device.voices()[1].startTime, 2.25);
    EXPECT_EQ(device.voices()[1].clip, list[0]) << "the source keeps the clip it was made with";
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    Run(2);  // the last ends at 2.5 and calls back at 2.75
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"all@2.750000"}));

    calls.clear();
    // An empty list has no last clip to follow, so its final callback does not run.
    audio->PlayList({}, 0, false, 1, nullptr, nullptr, Note("empty"));
    Run(4);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Player, AMissingClipInAPlayListIsSkippedAndDoesNotHoldBackTheLastCallback) {
    audio->PlayList({Clip("a", 0.5f), nullptr, Clip("b", 0.5f)}, 0, false, 1, nullptr, nullptr, Note("all"));
    Run(4);
    // The missing clip takes up no time: 0.5 + 0.5 = 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"all@1.000000"}));
}

TEST_F(Player, TheRecordOfPlayedSoundsKeepsTheRecentPastOnly) {
    auto tick = Clip("tick", 0.01f);
    // The delay doubles as a serial number, so the last record can be recognised by 9999. The
    // bounds below leave room for dropping old records in batches.
    for (int i = 0; i < 10000; ++i) audio->Play(tick, static_cast<float>(i), false, 1, nullptr, nullptr);
    EXPECT_LE(audio->played().size(), 4096u);
    EXPECT_GE(audio->played().size(), 2048u);
    EXPECT_EQ(audio->played().back().delay, 9999.0f) << "the newest stays";
}

TEST_F(Player, ClearPlayListMakesFreshSources) {
    auto hit = Clip("hit", 1);
    // Looped, so it would not end by itself and the stop seen below comes from the clearing.
    audio->Play(hit, 0, true, 1, nullptr, nullptr);
    audio->ClearPlayList();
    Run(1);
    EXPECT_TRUE(audio->gameObject().GetComponents<engine::AudioSource>().empty());
    EXPECT_TRUE(device.voices()[0].stopped);
    audio->Play(hit, 0, false, 1, nullptr, nullptr);
    ASSERT_EQ(audio->listAudio.size(), 1u);
    EXPECT_TRUE(audio->listAudio[0]->isPlaying());
}
