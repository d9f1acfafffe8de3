#include "services/NewAdsManager.h"

namespace Quellora {

void NewAdsManager::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void NewAdsManager::Start() { RequestInterstitial(); }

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
