/*
 * Pins the fixed tuning numbers, preference keys and enumeration values, then checks the settings
 * read from JSON. GlobalConfigs' identifier functions have no values of their own: they read
 * whatever Settings::Current() holds, which SetCurrent replaces for the whole process. The
 * settings tests therefore share a fixture that puts that state back.
 */
#include "data/GlobalConfigs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/GameTypes.h"
#include "data/GlobalGameplayConfig.h"
#include "data/Settings.h"
#include "engine/io/BuiltinResources.h"
#include "engine/io/Log.h"

namespace {

using Quellora::GlobalConfigs;
using Quellora::GlobalGameplayConfig;

TEST(GlobalGameplayConfig, TuningValues) {
    EXPECT_EQ(GlobalGameplayConfig::StarterStageTemp, 37.0f);
    EXPECT_EQ(GlobalGameplayConfig::DeathStageTemp, 39.0f);
    EXPECT_EQ(GlobalGameplayConfig::ShowBloodDuration, 5.0f);
    EXPECT_EQ(GlobalGameplayConfig::PlayerMoveLeftRightDuration, 3.0f);
    EXPECT_EQ(GlobalGameplayConfig::MinLimitCutting, 4.9f);
    EXPECT_EQ(GlobalGameplayConfig::MaxLimitCutting, 1.6f);
    // Min is the larger number, 4.9 against 1.6, so code that treats the pair as an ordinary
    // low-to-high range would find it empty.
    EXPECT_GT(GlobalGameplayConfig::MinLimitCutting, GlobalGameplayConfig::MaxLimitCutting);
    EXPECT_EQ(GlobalGameplayConfig::UnlockSkinSecond, 3600.0f);
    EXPECT_EQ(GlobalGameplayConfig::FreeSkinId, 1);
}

TEST(GlobalGameplayConfig, EndlessSpeedIsOneFloatStepBelowPointOne) {
    const float nearest = 0.1f;
    // Both arguments are floats, so the step is one float step: from about 0.1000000015 down to
    // about 0.0999999940. With doubles the step would be far smaller.
    EXPECT_EQ(GlobalGameplayConfig::EndlessModeSpeed, std::nextafter(nearest, 0.0f));
    EXPECT_NE(GlobalGameplayConfig::EndlessModeSpeed, nearest);
    EXPECT_EQ(GlobalGameplayConfig::EndlessModeSpeed, 0.099999994f);
}

TEST(GlobalConfigs, KeysAndThresholds) {
    EXPECT_EQ(GlobalConfigs::KEY_SETTING_SOUND, "pref_key_setting_sound");
    EXPECT_EQ(GlobalConfigs::KEY_SETTING_MUSIC, "pref_key_setting_music");
    EXPECT_EQ(GlobalConfigs::KEY_PLAYER_STAGE, "pref_key_player_stage");
    EXPECT_EQ(GlobalConfigs::KEY_CURRENT_SELECTED_SKIN, "pref_key_selected_skin");
    EXPECT_EQ(GlobalConfigs::StageToShowRating, 3);
    EXPECT_EQ(GlobalConfigs::StageToShowInsterstital, 2);
    EXPECT_EQ(GlobalConfigs::TimeScheduleToShowInterstital, 60.0f);
    EXPECT_EQ(GlobalConfigs::remoteConfigBackgroundMusicKey, "background_music");
}

TEST(GameTypes, EnumerationValues) {
    using Quellora::GameMode;
    using Quellora::GameState;
    // The width is checked at compile time, and the numbers below are pinned so that inserting or
    // reordering an enumerator fails here.
    static_assert(sizeof(GameState) == sizeof(int32_t) && sizeof(GameMode) == sizeof(int32_t));
    EXPECT_EQ(static_cast<int32_t>(GameState::None), 0);
    EXPECT_EQ(static_cast<int32_t>(GameState::Ready), 1);
    EXPECT_EQ(static_cast<int32_t>(GameState::Playing), 2);
    EXPECT_EQ(static_cast<int32_t>(GameState::Pause), 3);
    EXPECT_EQ(static_cast<int32_t>(GameState::CompleteStage), 4);
    EXPECT_EQ(static_cast<int32_t>(GameMode::Normal), 0);
    EXPECT_EQ(static_cast<int32_t>(GameMode::Endless), 1);
}

// Fixture with the same name as the class under test, which is why the tests write
// Quellora::Settings in full. The log capture is a member, so each test starts with a new one.
class Settings : public ::testing::Test {
protected:
    // Some tests provoke error lines on purpose; they are still captured but do not clutter the
    // test output.
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override {
        // Runs after a failed test too, so installed settings do not leak into the next one.
        Quellora::Settings::SetCurrent(std::nullopt);
        engine::Log::SetEchoToStderr(true);
    }
    engine::LogCapture log;
};

TEST_F(Settings, BuiltInFileHasEveryKeyAndNoLiveIdentifiers) {
    bool embedded = false;
    // The table ends at an entry whose file name is null, and |= keeps a match found earlier.
    for (auto* r = engine::kBuiltinResources; r->fileName; ++r)
        embedded |= std::strcmp(r->fileName, "settings.json") == 0;
    ASSERT_TRUE(embedded);
    const Quellora::Settings& s = Quellora::Settings::Current();
    for (const char* key :
         {"android_ads_app_id", "android_banner_id", "android_interstitial_id", "android_rewardvideo_id",
          "test_android_banner_id", "test_android_interstitial_id", "test_android_rewardvideo_id", "store_base_url",
          "remote_config_url", "storage_base_url", "geolocation_url", "attribution_key", "online_data_enabled"})
        EXPECT_TRUE(s.Has(key)) << key;
    // The operator supplies live identifiers and keys; the repository holds none.
    EXPECT_EQ(GlobalConfigs::ANDROID_BANNER_ID(), "");
    EXPECT_EQ(GlobalConfigs::ANDROID_INTERSTITIAL_ID(), "");
    EXPECT_EQ(GlobalConfigs::ANDROID_REWARDVIDEO_ID(), "");
    EXPECT_EQ(s.attributionKey(), "");
    EXPECT_FALSE(s.onlineDataEnabled());
    // Loading the built-in file must not produce a log line, so a nested or malformed value in it
    // would fail here.
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(Settings, IdentifiersFollowTheInstalledSettings) {
    // Each identifier gets a different value, so a function that reads the wrong key is noticed,
    // above all a test identifier swapped with a live one.
    Quellora::Settings::SetCurrent(
        Quellora::Settings::Parse(R"({"android_ads_app_id": "app-1", "test_android_banner_id": "tb",
        "test_android_interstitial_id": "ti", "test_android_rewardvideo_id": "tr", "android_banner_id": "b",
        "android_interstitial_id": "i", "android_rewardvideo_id": "r", "online_data_enabled": true,
        "storage_base_url": "http://127.0.0.1:9/files"})"));
    EXPECT_EQ(GlobalConfigs::ANDROID_ADS_APP_ID(), "app-1");
    EXPECT_EQ(GlobalConfigs::ANDROID_BANNER_ID(), "b");
    EXPECT_EQ(GlobalConfigs::ANDROID_INTERSTITIAL_ID(), "i");
    EXPECT_EQ(GlobalConfigs::ANDROID_REWARDVIDEO_ID(), "r");
    EXPECT_EQ(GlobalConfigs::TEST_ANDROID_BANNER_ID(), "tb");
    EXPECT_EQ(GlobalConfigs::TEST_ANDROID_INTERSTITIAL_ID(), "ti");
    EXPECT_EQ(GlobalConfigs::TEST_ANDROID_REWARDVIDEO_ID(), "tr");
    EXPECT_TRUE(Quellora::Settings::Current().onlineDataEnabled());
    EXPECT_EQ(Quellora::Settings::Current().storageBaseUrl(), "http://127.0.0.1:9/files");
    // The reference is taken before the settings are replaced and read afterwards, so the old
    // strings must outlive the Settings object they came from.
    const std::string& held = GlobalConfigs::ANDROID_BANNER_ID();
    Quellora::Settings::SetCurrent(std::nullopt);
    EXPECT_EQ(held, "b") << "references handed out stay valid";
    EXPECT_EQ(GlobalConfigs::ANDROID_BANNER_ID(), "");
}

TEST_F(Settings, MissingOrMistypedValuesReadAsEmpty) {
    const Quellora::Settings s =
        Quellora::Settings::Parse(R"({"store_base_url": 5, "online_data_enabled": "yes", "n": 2.5,
                                           "nested": {"a": 1}, "gone": null})");
    EXPECT_EQ(s.storeBaseUrl(), "");
    EXPECT_EQ(s.geolocationUrl(), "");
    // The text "yes" does not switch online data on; a wrong type counts as off.
    EXPECT_FALSE(s.onlineDataEnabled());
    EXPECT_EQ(s.GetNumber("n"), 2.5);
    // The same entry that gives no text above is a valid number here: the type is judged by the
    // function that reads it, not when the text is parsed.
    EXPECT_EQ(s.GetNumber("store_base_url"), 5);
    EXPECT_EQ(s.GetNumber("missing", -1), -1);
    // Objects and nulls are not stored at all, so Has cannot tell them from a key that was never
    // written.
    EXPECT_FALSE(s.Has("nested"));
    EXPECT_FALSE(s.Has("gone"));
    EXPECT_EQ(
        log.count(engine::LogLevel::Error, "Settings: \"nested\" in \"settings.json\" is not a plain value; ignored"),
        1);
}

TEST_F(Settings, BadTextGivesEmptySettingsAndALogLine) {
    // Covers text that is not JSON as well as valid JSON that is no object. In the last text the
    // key "a" can be read but its value is missing, and the whole text is dropped, not just that
    // key.
    for (const char* text : {"", "{", "[1, 2]", "\"text\"", "{\"a\": }"}) {
        // Clearing first makes the count of 1 below belong to this text alone.
        log.clear();
        const Quellora::Settings s = Quellora::Settings::Parse(text, "broken.json");
        EXPECT_FALSE(s.Has("a")) << text;
        EXPECT_EQ(log.count(engine::LogLevel::Error,
                            "Settings: \"broken.json\" is not a JSON object; every optional service is off"),
                  1)
            << text;
    }
}

}  // namespace
