/*
 * Forwards each advertising identifier from the current settings, one fixed key per accessor.
 * Nothing is cached here: every call asks Settings::Current() again and passes on the reference
 * that GetString returns.
 */
#include "data/GlobalConfigs.h"

#include "data/Settings.h"

namespace Quellora {

const std::string& GlobalConfigs::ANDROID_ADS_APP_ID() { return Settings::Current().GetString("android_ads_app_id"); }
const std::string& GlobalConfigs::ANDROID_BANNER_ID() { return Settings::Current().GetString("android_banner_id"); }
const std::string& GlobalConfigs::ANDROID_INTERSTITIAL_ID() {
    return Settings::Current().GetString("android_interstitial_id");
}
const std::string& GlobalConfigs::ANDROID_REWARDVIDEO_ID() {
    return Settings::Current().GetString("android_rewardvideo_id");
}
// The test accessors read keys of their own, so a live identifier never stands in for a test one
// here.
const std::string& GlobalConfigs::TEST_ANDROID_BANNER_ID() {
    return Settings::Current().GetString("test_android_banner_id");
}
const std::string& GlobalConfigs::TEST_ANDROID_INTERSTITIAL_ID() {
    return Settings::Current().GetString("test_android_interstitial_id");
}
const std::string& GlobalConfigs::TEST_ANDROID_REWARDVIDEO_ID() {
    return Settings::Current().GetString("test_android_rewardvideo_id");
}

}  // namespace Quellora
