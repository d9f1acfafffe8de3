// The desktop kits as the gameplay scene builds them from the settings.
#include "content/Services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "boot/CloudServicesHelper.h"
#include "boot/GeoCountry.h"
#include "common/GameplayWorld.h"
#include "common/PumpUntil.h"
#include "data/Settings.h"
#include "services/NewAdsManager.h"
#include "services/ServiceKits.h"

using namespace Quellora;
using testing_support::GameplayWorld;

namespace {

// One JSON value per line, blank lines skipped; a malformed line makes the parser throw, which
// fails the test.
std::vector<nlohmann::json> JsonLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(testing_support::TempFolder::read(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Settings for one test, put back afterwards.
struct SettingsFor {
    // The current settings are shared by the whole process, so declare this before the
    // GameplayWorld: the world is then built under them and destroyed before they are cleared.
    explicit SettingsFor(const std::string& json) { Settings::SetCurrent(Settings::Parse(json)); }
    ~SettingsFor() { Settings::SetCurrent(std::nullopt); }
};

}  // namespace

TEST(Services, TheDefaultSettingsKeepTheGameOfflineAndItsEventsInTheEngineFile) {
    GameplayWorld w;
    const std::string data = w.dir() + "/data";
    EXPECT_EQ(content::HouseAds(), nullptr);
    EXPECT_EQ(NewAdsManager::Instance()->network(), nullptr) << "no ads are served offline";
    // The cloud comes up over several frames, so the engine is pumped until it has before the
    // remote value is read.
    ASSERT_TRUE(
        testing_support::PumpUntil(w.eng(), [] { return CloudServicesHelper::Instance()->cloudInitialized.load(); }));
    EXPECT_EQ(CloudServicesHelper::Instance()->GetStringRemoteConfig("background_music"), "default");
    EXPECT_EQ(GeoCountry::Instance()->geoData.countryCode, "US");

    // Two completed stages give two level_up events; StartGame between them begins the next round.
    w.StartStage(1);
    w.gm().SubmitCompleteStage(true);
    w.gm().StartGame();
    w.gm().SubmitCompleteStage(true);
    w.RunSeconds(2);
    w.eng().Quit();
    const auto events = JsonLines(data + "/engine_analytics.jsonl");
    // An assertion that stops the test, since the lines below index all three events.
    ASSERT_EQ(events.size(), 3u);
    // The stage saved before each update: 0, then 1.
    EXPECT_EQ(events[0]["event"], "level_up");
    EXPECT_EQ(events[0]["params"][0]["name"], "value");
    EXPECT_EQ(events[0]["params"][0]["value"], 0);
    EXPECT_EQ(events[1]["params"][0]["value"], 1);
    EXPECT_EQ(events[2]["event"], "Time_Play");
    EXPECT_EQ(events[2]["params"][0]["name"], "session_lenght");
    // Unlike the level_up number, this value travels as a string; its content depends on the run,
    // so only the type is checked.
    EXPECT_TRUE(events[2]["params"][0]["value"].is_string());
    EXPECT_FALSE(std::filesystem::exists(data + "/cloud_analytics.jsonl")) << "its switch is off";
    EXPECT_TRUE(std::filesystem::exists(data + "/device_id"));
    EXPECT_EQ(ServiceKits::Current().serviceAnalytics, nullptr) << "no service address, no outbox";
    EXPECT_FALSE(std::filesystem::exists(data + "/" + content::kEventOutboxFolder));
}

TEST(Services, TheHouseNetworkServesInterstitialsAndRewardedVideos) {
    // The delays are cut to hundredths of a second so the waits below end quickly; the settings
    // come before the world because the kits are built from them.
    SettingsFor settings(R"({"house_ads_enabled":true,"house_ads_load_latency_seconds":0.01,
        "house_ads_interstitial_close_seconds":0.05,"house_ads_rewarded_video_seconds":0.05})");
    GameplayWorld w;
    platform::HouseAdNetwork* house = content::HouseAds();
    ASSERT_NE(house, nullptr);
    NewAdsManager* ads = NewAdsManager::Instance();
    // Compares identity: the ads manager must hold the very network the content layer hands out,
    // or the presses below would act on another one.
    EXPECT_EQ(ads->network().get(), house);
    // Both formats load in the background, and the interstitial pointer may still be null, so it
    // is tested before use.
    ASSERT_TRUE(testing_support::PumpUntil(
        w.eng(), [&] { return ads->interstitial && ads->interstitial->IsLoaded() && ads->IsRewardVideoLoaded(); }));

    int closed = 0;
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(house->state().overlay, platform::HouseAdState::Overlay::Interstitial);
    // The ad cannot be closed until its 0.05 seconds are over, so the press is repeated on each
    // pump until it is accepted.
    ASSERT_TRUE(testing_support::PumpUntil(w.eng(), [&] { return house->PressClose(); }));
    // The callback is waited for separately, as it may arrive frames after the press.
    ASSERT_TRUE(testing_support::PumpUntil(w.eng(), [&] { return closed == 1; }));
    EXPECT_EQ(house->state().overlay, platform::HouseAdState::Overlay::None);

    int rewards = 0;
    ads->ShowRewardVideo([&] { ++rewards; });
    EXPECT_EQ(house->state().overlay, platform::HouseAdState::Overlay::Rewarded);
    // Closing waits for the reward to be earned; from then on a single press has to be enough.
    ASSERT_TRUE(testing_support::PumpUntil(w.eng(), [&] { return house->state().rewardEarned; }));
    EXPECT_TRUE(house->PressClose());
    ASSERT_TRUE(testing_support::PumpUntil(w.eng(), [&] { return rewards == 1; }));
    // And the next video loads.
    ASSERT_TRUE(testing_support::PumpUntil(w.eng(), [&] { return ads->IsRewardVideoLoaded(); }));
    // Checked again after the extra pumping for the next video, so a reward paid twice would show.
    EXPECT_EQ(rewards, 1);
}
