/*
 * Checks which background track the music helper picks from a remote value, and how that first
 * track gives way to the looping default. Each test builds a small world with a real engine, a
 * silent audio device and three known tracks, scripts the remote value, requests music and steps
 * time. Results are read from the device's list of voices and from the helper's own state and
 * timer.
 */
#include "audio/QuelloraAudioHelper.h"

#include <gtest/gtest.h>

#include "audio/AudioHandler.h"
#include "common/DataFixture.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/io/LogCapture.h"

using namespace Quellora;
using testing_support::EngineInTempFolder;

namespace {
constexpr float kStep = 0.02f;  // one fixed step a frame: the timer counts these

engine::AudioClipRef Clip(const std::string& name, float length) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->length = length;
    return c;
}

struct MusicWorld {
    // Declared first because members are built in order: the two singletons and the device lookup
    // below need a running engine, and it is torn down after them.
    EngineInTempFolder env;
    AudioHandler* audio = AudioHandler::Instance();
    QuelloraAudioHelper* music = QuelloraAudioHelper::Instance();
    engine::NullAudioBackend& device =
        dynamic_cast<engine::NullAudioBackend&>(env.eng->module<engine::AudioModule>().backend());
    std::vector<std::string> keys;

    MusicWorld() {
        // Every track has its own length and volume, so a test can tell from either which entry
        // was used.
        auto s = std::make_shared<AudioSettings>();
        s->BGM = {Clip("bgm_default", 3), 0.5f, nullptr};
        s->BGM_VietNam = {Clip("bgm_lantern", 1), 0.6f, nullptr};
        s->BGM_Global = {Clip("bgm_global", 2), 0.7f, nullptr};
        audio->audioSettings = s;
    }
    // Replaces the helper's lookup with a fixed answer and records each key asked for. Call it
    // before the first PlayBackgroundMusic, since the value is read only once a run.
    void Remote(const std::string& value) {
        music->remoteConfig = [this, value](const std::string& key) {
            keys.push_back(key);
            return value;
        };
    }
    void Seconds(float s) { env.eng->RunFor(s, kStep); }
    const engine::NullAudioBackend::Voice& LastVoice() { return device.voices().back(); }
    // The device's list keeps voices that have stopped or run out, so a matching name is not
    // enough: the voice must also be unstopped and short of its end in unscaled time.
    bool Playing(const std::string& name) {
        for (const auto& v : device.voices())
            if (v.clip->name == name && !v.stopped && env.eng->time().unscaledTime < v.endTime) return true;
        return false;
    }
};

struct Music : ::testing::Test, MusicWorld {};
}  // namespace

TEST(MusicChoice, RemoteValueChoosesTheFirstTrack) {
    struct Case {
        std::string remote, clip;
        float volume;
    };
    for (const Case& c : {Case{"corona_vn", "bgm_lantern", 0.6f}, Case{"corona_global", "bgm_global", 0.7f},
                          Case{"default", "bgm_default", 0.5f}, Case{"error", "bgm_default", 0.5f}}) {
        // The helper makes its choice once, so each case needs a world of its own.
        MusicWorld fresh;
        fresh.Remote(c.remote);
        fresh.music->PlayBackgroundMusic(true);
        EXPECT_EQ(fresh.keys, (std::vector<std::string>{"background_music"}));
        EXPECT_EQ(fresh.music->songname, c.remote);
        ASSERT_EQ(fresh.device.voices().size(), 1u) << c.remote;
        EXPECT_EQ(fresh.LastVoice().clip->name, c.clip);
        EXPECT_FALSE(fresh.LastVoice().loop) << "the first track plays once";
        EXPECT_FLOAT_EQ(fresh.LastVoice().volume, c.volume);
        EXPECT_FLOAT_EQ(fresh.music->customBGMDuration, fresh.music->currentBGM.clip->length);
    }
}

// A remote value is the server's text: written into the log, it must not make lines of its own.
TEST_F(Music, ARemoteValueCannotForgeALogLine) {
    engine::LogCapture log;
    // This holds a real line feed and carriage return, while the raw string expected below holds
    // them as backslash escapes.
    Remote("corona_vn\n[info]  OnlineConfig: File downloaded.\r");
    music->PlayBackgroundMusic(true);
    for (const auto& e : log.entries()) {
        EXPECT_EQ(e.message.find_first_of("\r\n"), std::string::npos) << e.message;
        EXPECT_NE(e.message.rfind("OnlineConfig:", 0), 0u) << e.message;
    }
    EXPECT_TRUE(log.contains(R"(RemoteConfig - SongName = corona_vn\n[info]  OnlineConfig: File downloaded.\r)"));
    EXPECT_TRUE(Playing("bgm_default")) << "no such track: the default one";
}

TEST_F(Music, WithNoCloudKitTheDefaultTrackPlays) {
    EXPECT_EQ(music->remoteConfig("background_music"), "error");
    music->PlayBackgroundMusic(true);
    EXPECT_EQ(LastVoice().clip->name, "bgm_default");
}

TEST_F(Music, AMissingSpecialEntryFallsBackToTheDefault) {
    // An empty entry has no clip, so the remote value names a track that cannot be played.
    audio->audioSettings->BGM_VietNam = {};
    Remote("corona_vn");
    music->PlayBackgroundMusic(true);
    EXPECT_EQ(LastVoice().clip->name, "bgm_default");
}

TEST_F(Music, SpecialTrackOnceThenTheDefaultLoopsForGood) {
    Remote("corona_vn");
    music->PlayBackgroundMusic(true);
    Seconds(1.0f);
    EXPECT_FALSE(music->isCompleteCustomBGM);
    Seconds(0.1f);  // the timer ends a step past its length
    EXPECT_TRUE(music->isCompleteCustomBGM);
    EXPECT_EQ(LastVoice().clip->name, "bgm_default");
    EXPECT_TRUE(LastVoice().loop);
    EXPECT_EQ(music->timmer->CurrentState(), CustomUtils::TimerCounter::CounterState::STOP);
    // Later requests keep the default looping and start no timer.
    music->PlayBackgroundMusic(true);
    EXPECT_TRUE(LastVoice().loop);
    EXPECT_EQ(music->timmer->CurrentState(), CustomUtils::TimerCounter::CounterState::STOP);
}

TEST_F(Music, OffWhileTheFirstTrackPlaysLeavesTheTimerRunning) {
    Remote("corona_global");
    music->PlayBackgroundMusic(true);
    Seconds(0.5f);
    music->PlayBackgroundMusic(false);
    EXPECT_FALSE(Playing("bgm_global"));
    EXPECT_EQ(music->timmer->CurrentState(), CustomUtils::TimerCounter::CounterState::RUN);
    // Counted after the stop, so any voice started by the timer's hand-over to the default would
    // show up as a difference.
    const size_t voices = device.voices().size();
    // That makes 2.5 seconds in all, past the 2-second track, so the timer completes while music
    // is off and switches currentBGM silently.
    Seconds(2.0f);
    EXPECT_TRUE(music->isCompleteCustomBGM);
    EXPECT_EQ(music->currentBGM.clip->name, "bgm_default");
    EXPECT_EQ(device.voices().size(), voices) << "nothing played while music is off";
    music->PlayBackgroundMusic(true);
    EXPECT_EQ(LastVoice().clip->name, "bgm_default");
    EXPECT_TRUE(LastVoice().loop);
}

TEST_F(Music, OffAndOnRestartsTheTrackButNotTheTimer) {
    Remote("corona_global");  // 2 s
    music->PlayBackgroundMusic(true);
    Seconds(1.0f);
    music->PlayBackgroundMusic(false);
    music->PlayBackgroundMusic(true);
    const double restart = env.eng->time().unscaledTime;
    EXPECT_EQ(LastVoice().clip->name, "bgm_global");
    EXPECT_EQ(LastVoice().startTime, restart);
    // The timer has now counted 2.1 seconds against a length of 2, while the restarted track alone
    // would have played on until second 3.
    Seconds(1.1f);  // the timer set at the start ends now, cutting the restarted track short
    EXPECT_TRUE(music->isCompleteCustomBGM);
    EXPECT_FALSE(Playing("bgm_global"));
    EXPECT_TRUE(Playing("bgm_default"));
}

TEST_F(Music, FirstCallOffStillChoosesAndStops) {
    Remote("corona_vn");
    music->PlayBackgroundMusic(false);
    EXPECT_TRUE(music->isInit);
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(music->currentBGM.clip->name, "bgm_lantern");
    EXPECT_TRUE(device.voices().empty());
    // The track is chosen but never started, so its timer has not been started either.
    EXPECT_EQ(music->timmer->CurrentState(), CustomUtils::TimerCounter::CounterState::STOP);
    music->PlayBackgroundMusic(true);
    EXPECT_EQ(keys.size(), 1u) << "read once a run";
}

TEST_F(Music, PauseHoldsTheTimerNotTheTrack) {
    music->PlayBackgroundMusic(true);  // the default, 3 s, once
    Seconds(1.0f);
    // A time scale of zero stops the timer at 1 second, although the 5 seconds stepped next would
    // outlast the 3-second track. With the scale back at 1, another 2.1 seconds bring it to 3.1
    // and it completes.
    env.eng->time().timeScale = 0;
    Seconds(5.0f);
    EXPECT_FALSE(music->isCompleteCustomBGM);
    env.eng->time().timeScale = 1;
    Seconds(2.1f);
    EXPECT_TRUE(music->isCompleteCustomBGM);
    EXPECT_TRUE(LastVoice().loop);
}
