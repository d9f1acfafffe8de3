#pragma once
// Owns the three advertisement formats: the bottom banner refreshed on a cadence
// once the menu allows it, the interstitial shown after completed stages and the
// rewarded video the shop shows to rent a skin. The network raises its events on
// its own thread; every handler here runs on the main thread (posted there).
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/web/MainThreadQueue.h"
#include "frame/SingletonBehavior.h"
#include "platform/AdNetwork.h"

namespace Quellora {

enum class BANNER_STATE : int32_t {
    IDLE = 0,
    INITIALIZED = 1,
    REQUEST = 2,
    IS_LOADED = 3,
    LOAD_FAILED = 4,
    IS_SHOW = 5,
    IS_HIDE = 6
};
enum class AdsType : int32_t { BANNER = 0, INTERSTITIAL = 1, REWARD_VIDEO = 2 };
enum class AdsEvent : int32_t { Request = 0, Impression = 1, Clicked = 2 };
enum class AdsPlacement : int32_t { NONE = 0 };
enum class AdsProvider : int32_t { PrimaryNetwork = 0, SecondaryNetwork = 1 };

class NewAdsManager : public CustomUtils::SingletonBehavior<NewAdsManager> {
public:
    std::shared_ptr<platform::BannerView> bannerView;
    std::shared_ptr<platform::InterstitialAd> interstitial;
    std::shared_ptr<platform::RewardedAd> rewardedAd;
    bool isAllowBanner = false;
    // Filled from the settings when advertising starts.
    std::array<std::string, 3> testDevices;
    BANNER_STATE bannerState = BANNER_STATE::IDLE;
    static constexpr float REFRESH_BANNER_SECOND = 30.0f;
    static constexpr float TIME_TO_LOAD_BANNER = 1.0f;
    static constexpr float TIME_TO_RELOAD_REWARED_VIDEO = 1.0f;
    float currentCoolDown = 0;
    std::function<void()> rewardedVideoSuccess;
    std::function<void()> interstitialCallback;
    bool isRVCompleted = false;
    bool isRVLoaded = false;
    std::string adsId_banner, adsId_interstitial, adsId_rewardedVideo;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool pause) override;
    void OnDestroy() override;

    // Shows a loaded interstitial; `completed` runs when it closes. With none
    // loaded the request is dropped, `completed` never runs and the answer is false.
    bool ShowInterstitial(std::function<void()> completed);
    // Shows a loaded rewarded video; `_rewarded` runs once, only if the video was watched.
    void ShowRewardVideo(std::function<void()> _rewarded, AdsPlacement placement = AdsPlacement::NONE);
    bool IsRewardVideoLoaded() const { return isRVLoaded; }
    void ShowBanner(bool isShow);

    // The network the ads come from; without one (the default, offline) no ad is
    // ever loaded. Given after the start, the current ads are let go and every
    // format loads afresh from the new network.
    void UseNetwork(std::shared_ptr<platform::AdNetwork> network);
    const std::shared_ptr<platform::AdNetwork>& network() const { return network_; }

    void InitAds(bool liveConfig);
    void LoadAllAds();
    void InitBanner();
    platform::AdRequest getAdRequest() const;
    void RequestInterstitial();
    void createAndLoadRewardedAd();
    void internalLoadRV();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const platform::AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleOnInterstitialLoaded();
    void HandleOnInterstitialFailedToLoad(const platform::AdError& error);
    void HandleOnInterstitialOpened();
    void HandleOnInterstitialClosed();
    void HandleOnInterstitialLeavingApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const platform::AdError& error);
    void HandleUserEarnedReward(const platform::Reward& reward);
    void HandleRewardedAdClosed();

private:
    // Subscription ids, for unsubscribing.
    struct Subscriptions {
        int loaded = 0, failed = 0, opening = 0, closed = 0, leaving = 0, earned = 0;
    };
    // Wraps a handler so it runs on the main thread, and only while this manager lives.
    template <class... Args>
    std::function<void(Args...)> onMainThread(void (NewAdsManager::*handler)(Args...));
    // Events of an ad that is no longer ours (a replaced rewarded ad) are dropped.
    template <class... Args>
    std::function<void(Args...)> onMainThreadFrom(const std::shared_ptr<platform::RewardedAd>& ad,
                                                  void (NewAdsManager::*handler)(Args...));
    void releaseAds();
    void internalUnsubscribeRV();

    std::shared_ptr<platform::AdNetwork> network_;
    bool networkGiven_ = false, started_ = false;
    std::shared_ptr<engine::MainThreadQueue> mainThread_;
    Subscriptions bannerSubs_, interstitialSubs_, rewardedSubs_;
};

}  // namespace Quellora
