#pragma once
// The ad network for tests: records every call and raises an ad's events when the
// test says so, on the test's thread or, through OnOtherThread, off it.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AdNetwork.h"

namespace platform {

class ScriptedAdNetwork;

class ScriptedBanner : public BannerView {
public:
    ScriptedBanner(ScriptedAdNetwork& network, std::string unit) : unitId(std::move(unit)), network_(network) {}
    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;

    const std::string unitId;
    int loads = 0;
    bool visible = false, destroyed = false;
    AdRequest lastRequest;

private:
    ScriptedAdNetwork& network_;
};

class ScriptedInterstitial : public InterstitialAd {
public:
    ScriptedInterstitial(ScriptedAdNetwork& network, std::string unit) : unitId(std::move(unit)), network_(network) {}
    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return loaded; }
    void Show() override;
    void Destroy() override;

    // Marks it loaded, then raises the loaded event.
    void RaiseLoaded();
    // Raises closed (the player dismissed it).
    void RaiseClosed() { OnAdClosed.Raise(); }

    const std::string unitId;
    int loads = 0, shows = 0;
    bool loaded = false, destroyed = false;

private:
    ScriptedAdNetwork& network_;
};

class ScriptedRewarded : public RewardedAd {
public:
    ScriptedRewarded(ScriptedAdNetwork& network, std::string unit) : unitId(std::move(unit)), network_(network) {}
    void LoadAd(const AdRequest& request) override;
    void Show() override;

    const std::string unitId;
    int loads = 0, shows = 0;

private:
    ScriptedAdNetwork& network_;
};

class ScriptedAdNetwork : public AdNetwork {
public:
    void SetMediationConsent(bool consent) override;
    void SetMediationAgeRestrictedUser(bool ageRestricted) override;
    void InitializeMediation() override;
    void Initialize(const std::string& appId) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) override;

    // Every call in order, e.g. "Initialize app-id", "Banner.LoadAd unit".
    std::vector<std::string> calls() const;
    void record(std::string call);

    // Every ad made so far, oldest first.
    std::vector<std::shared_ptr<ScriptedBanner>> banners;
    std::vector<std::shared_ptr<ScriptedInterstitial>> interstitials;
    std::vector<std::shared_ptr<ScriptedRewarded>> rewardeds;

    // Runs `fn` on a thread of its own and waits for it: how the real networks raise events.
    static void OnOtherThread(const std::function<void()>& fn);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace platform
