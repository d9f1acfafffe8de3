/*
 * Checks how Settings turns JSON into typed options: which keys the built-in file holds, how
 * numbers are brought into range and converted, and how an installed file is laid over the
 * built-in values. The tests that use Settings::Parse work on a local object and leave the shared
 * one alone. The others read Settings::Current(), which is shared by the whole process, so the
 * test that installs a file must also undo it.
 */
#include "data/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempFolder.h"
#include "engine/io/LogCapture.h"

using Quellora::Settings;
using testing_support::TempFolder;

TEST(SettingsOnline, TheBuiltInFileKeepsEveryOnlineServiceOff) {
    const Settings& s = Settings::Current();
    // Has looks for the key itself. Reading the value would not show whether it came from the file
    // or from a default.
    for (const char* key : {"ads_test_device_ids", "house_ads_enabled", "house_ads_fill_rate", "house_ads_failure_rate",
                            "house_ads_load_latency_seconds", "house_ads_interstitial_close_seconds",
                            "house_ads_rewarded_video_seconds", "http_connect_timeout_seconds", "http_timeout_seconds"})
        EXPECT_TRUE(s.Has(key)) << key;
    EXPECT_FALSE(s.houseAdsEnabled());
    EXPECT_FALSE(s.onlineDataEnabled());
    for (const std::string& url : {s.remoteConfigUrl(), s.storageBaseUrl(), s.geolocationUrl()}) EXPECT_EQ(url, "");
    EXPECT_TRUE(s.adTestDeviceIds().empty());
}

TEST(SettingsOnline, HouseAdsAndTimeoutsFollowTheSettingsWithinBounds) {
    // The text mixes values in range with values outside it: a failure rate of 7 becomes 1.0 and a
    // latency of -1 becomes 0. The id list has four parts between its commas; spaces are trimmed
    // and the empty part is dropped, which leaves three ids.
    const Settings s = Settings::Parse(R"({"house_ads_fill_rate": 0.25, "house_ads_failure_rate": 7,
        "house_ads_load_latency_seconds": -1, "house_ads_interstitial_close_seconds": 2,
        "house_ads_rewarded_video_seconds": 5, "ads_test_device_ids": " aa11 ,bb22,, cc33 ",
        "http_connect_timeout_seconds": 0, "http_timeout_seconds": 12.5})");
    const platform::HouseAdOptions o = s.houseAdOptions();
    EXPECT_DOUBLE_EQ(o.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(o.failureRate, 1.0);
    EXPECT_DOUBLE_EQ(o.loadLatencySeconds, 0.0);
    EXPECT_DOUBLE_EQ(o.interstitialCloseDelaySeconds, 2.0);
    EXPECT_DOUBLE_EQ(o.rewardedVideoSeconds, 5.0);
    EXPECT_EQ(s.adTestDeviceIds(), (std::vector<std::string>{"aa11", "bb22", "cc33"}));
    const engine::HttpOptions h = s.httpOptions();
    EXPECT_EQ(h.connectTimeoutMs, 1000) << "0 would be no limit at all";
    EXPECT_EQ(h.timeoutMs, 12500);
    // Missing values keep the defaults.
    EXPECT_DOUBLE_EQ(Settings().houseAdOptions().fillRate, platform::HouseAdOptions{}.fillRate);
}

// Out of its range a number is brought into it, with a line that says so, before anything
// converts it (1e300 s as milliseconds in a long is undefined).
TEST(SettingsOnline, EveryNumberIsClampedIntoItsRangeWithALogLine) {
    engine::Log::SetEchoToStderr(false);
    // The capture has to exist before the parse, so that warnings are counted whether they come
    // from Parse or from the option getters below.
    engine::LogCapture log;
    const Settings s = Settings::Parse(R"({"http_timeout_seconds": 1e300, "http_connect_timeout_seconds": -5,
        "house_ads_fill_rate": 1.5, "house_ads_failure_rate": -0.5, "house_ads_load_latency_seconds": 1e30,
        "house_ads_interstitial_close_seconds": 3, "house_ads_rewarded_video_seconds": 86400})");
    const engine::HttpOptions h = s.httpOptions();
    // 1e300 is cut to 600 seconds first and then multiplied by 1000, which fits the millisecond
    // field.
    EXPECT_EQ(h.timeoutMs, 600000);
    EXPECT_EQ(h.connectTimeoutMs, 1000);
    const platform::HouseAdOptions o = s.houseAdOptions();
    EXPECT_DOUBLE_EQ(o.fillRate, 1.0);
    EXPECT_DOUBLE_EQ(o.failureRate, 0.0);
    EXPECT_DOUBLE_EQ(o.loadLatencySeconds, 600.0);
    EXPECT_DOUBLE_EQ(o.interstitialCloseDelaySeconds, 3.0);
    EXPECT_DOUBLE_EQ(o.rewardedVideoSeconds, 600.0);
    // Seven numbers are given and only the close delay of 3 is in range, so six lines are due. An
    // exact count also catches a warning that is logged twice.
    EXPECT_EQ(log.countContaining("Settings: \""), 6);
    EXPECT_TRUE(log.contains(
        R"(Settings: "http_timeout_seconds" in "settings.json" is 1e+300, outside 1.0 to 600.0; 600.0 is used)"));
}

TEST(SettingsFile, AnOperatorsFileIsLaidOverTheBuiltInOnesAndABadOneChangesNothing) {
    TempFolder dir;
    const std::string good = dir.path() + "/mine.json", bad = dir.path() + "/bad.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before InstallFile reads it.
    std::ofstream(good) << R"({"online_data_enabled": true, "storage_base_url": "http://127.0.0.1:8000"})";
    // This is valid JSON, but its top level is an array, so it is refused for its shape and not
    // for its syntax.
    std::ofstream(bad) << R"(["not", "an", "object"])";

    EXPECT_FALSE(Settings::InstallFile(dir.path() + "/missing.json"));
    EXPECT_FALSE(Settings::InstallFile(bad));
    // Read after both refusals, to show that neither left a partial change behind.
    EXPECT_FALSE(Settings::Current().onlineDataEnabled());

    ASSERT_TRUE(Settings::InstallFile(good));
    EXPECT_TRUE(Settings::Current().onlineDataEnabled());
    EXPECT_EQ(Settings::Current().storageBaseUrl(), "http://127.0.0.1:8000");
    // Values the file does not name keep their built-in ones.
    EXPECT_EQ(Settings::Current().GetString("test_android_banner_id"), "test-banner-unit");
    // Clearing the override brings the built-in values back. Without this step the installed file
    // would stay in force for later tests in the same process.
    Settings::SetCurrent(std::nullopt);
    EXPECT_FALSE(Settings::Current().onlineDataEnabled());
}
