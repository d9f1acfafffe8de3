#pragma once
// The advertising kit: banner, interstitial and rewarded formats and the
// mediation partner's consent settings. Ads raise their events on the network's
// own thread; a game-side handler posts what it does to the main thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace platform {

struct AdRequest {
    std::vector<std::string> testDevices;
};

struct AdError {
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class AdPosition { Bottom, Top };

// The events a banner and an interstitial share.
struct AdEvents {
    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;

    // Drops every handler: a destroyed ad raises nothing more.
    void ClearEvents() {
        OnAdLoaded.Clear();
        OnAdFailedToLoad.Clear();
        OnAdOpening.Clear();
        OnAdClosed.Clear();
        OnAdLeavingApplication.Clear();
    }
};

class BannerView : public AdEvents {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Hides it for good; no event follows.
    virtual void Destroy() = 0;
};

class InterstitialAd : public AdEvents {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<const Reward&> OnUserEarnedReward;
    Event<> OnAdClosed;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    // The mediation partner's user consent and age-restricted-user settings, then its start.
    virtual void SetMediationConsent(bool consent) = 0;
    virtual void SetMediationAgeRestrictedUser(bool ageRestricted) = 0;
    virtual void InitializeMediation() = 0;
    virtual void Initialize(const std::string& appId) = 0;

    // Full-width adaptive banner at `position`, hidden until Show.
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) = 0;
};

}  // namespace platform
