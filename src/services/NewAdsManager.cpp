#include "services/NewAdsManager.h"

namespace Quellora {

void NewAdsManager::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void NewAdsManager::Start() {
    RequestInterstitial();
    RequestRewardVideo();
}

void NewAdsManager::RequestInterstitial() {
    if (showingInterstitial_) return;  // the shown one is still on screen
    isInterstitialLoaded = true;
}

void NewAdsManager::ShowInterstitial(std::function<void()> completed) {
    if (!isInterstitialLoaded || showingInterstitial_) {
        engine::Log::Error(">>>ShowInterstitial is not ready ...");
        return;
    }
    interstitialCallback = std::move(completed);
    isInterstitialLoaded = false;
    showingInterstitial_ = true;
    ++interstitialShown_;
    engine::Log::Info("NewAdsManager: interstitial shown");
}

void NewAdsManager::CloseInterstitial() {
    if (!showingInterstitial_) return;
    showingInterstitial_ = false;
    // Taken out first: the callback may ask for the next interstitial.
    auto callback = std::move(interstitialCallback);
    interstitialCallback = nullptr;
    if (callback) callback();
    RequestInterstitial();
}

void NewAdsManager::ShowBanner(bool isShow) { isAllowBanner = isShow; }

}  // namespace Quellora

namespace Quellora {

void NewAdsManager::RequestRewardVideo() {
    if (showingRewardVideo_) return;
    isRVLoaded = true;
}

void NewAdsManager::ShowRewardVideo(std::function<void()> rewarded, AdsPlacement /*placement*/) {
    if (!isRVLoaded || showingRewardVideo_) return;
    rewardedVideoSuccess_ = std::move(rewarded);
    isRVLoaded = false;
    showingRewardVideo_ = true;
    engine::Log::Info("NewAdsManager: rewarded video shown");
}

void NewAdsManager::CloseRewardVideo(bool earned) {
    if (!showingRewardVideo_) return;
    showingRewardVideo_ = false;
    auto reward = std::move(rewardedVideoSuccess_);
    rewardedVideoSuccess_ = nullptr;
    if (earned && reward) reward();
    RequestRewardVideo();
}

}  // namespace Quellora
