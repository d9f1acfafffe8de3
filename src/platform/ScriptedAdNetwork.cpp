/*
 * Carries out the scripted ads' calls by updating their public fields and logging a line through
 * the network's record(). No load finishes by itself: LoadAd only counts, and the test raises the
 * outcome. An ad holds a plain reference to its network, so the network must outlive every call on
 * the ad.
 */
#include "platform/ScriptedAdNetwork.h"

#include <thread>

namespace platform {

void ScriptedBanner::LoadAd(const AdRequest& request) {
    ++loads;
    lastRequest = request;
    network_.record("Banner.LoadAd " + unitId);
}
void ScriptedBanner::Show() {
    visible = true;
    network_.record("Banner.Show " + unitId);
}
void ScriptedBanner::Hide() {
    visible = false;
    network_.record("Banner.Hide " + unitId);
}
void ScriptedBanner::Destroy() {
    destroyed = true;
    visible = false;
    network_.record("Banner.Destroy " + unitId);
}

void ScriptedInterstitial::LoadAd(const AdRequest&) {
    ++loads;
    network_.record("Interstitial.LoadAd " + unitId);
}
void ScriptedInterstitial::Show() {
    // Logged before the check, so a call with nothing loaded is in the log but not in shows. One
    // load serves one show.
    network_.record("Interstitial.Show " + unitId);
    if (!loaded) return;
    loaded = false;
    ++shows;
}
void ScriptedInterstitial::Destroy() {
    destroyed = true;
    loaded = false;
    network_.record("Interstitial.Destroy " + unitId);
}
void ScriptedInterstitial::RaiseLoaded() {
    // Set before the event, so a handler that calls IsLoaded() or Show() at once finds the ad
    // ready.
    loaded = true;
    OnAdLoaded.Raise();
}

void ScriptedRewarded::LoadAd(const AdRequest&) {
    ++loads;
    network_.record("Rewarded.LoadAd " + unitId);
}
void ScriptedRewarded::Show() {
    // There is no loaded state here, so every call counts.
    ++shows;
    network_.record("Rewarded.Show " + unitId);
}

void ScriptedAdNetwork::SetMediationConsent(bool consent) {
    record(std::string("SetMediationConsent ") + (consent ? "true" : "false"));
}
void ScriptedAdNetwork::SetMediationAgeRestrictedUser(bool ageRestricted) {
    record(std::string("SetMediationAgeRestrictedUser ") + (ageRestricted ? "true" : "false"));
}
void ScriptedAdNetwork::InitializeMediation() { record("InitializeMediation"); }
void ScriptedAdNetwork::Initialize(const std::string& appId) { record("Initialize " + appId); }

std::shared_ptr<BannerView> ScriptedAdNetwork::CreateBanner(const std::string& unitId, AdPosition position) {
    record("CreateBanner " + unitId + (position == AdPosition::Bottom ? " bottom" : " top"));
    // The list and the caller share one object, so the test sees what the game's calls did to it.
    banners.push_back(std::make_shared<ScriptedBanner>(*this, unitId));
    return banners.back();
}
std::shared_ptr<InterstitialAd> ScriptedAdNetwork::CreateInterstitial(const std::string& unitId) {
    record("CreateInterstitial " + unitId);
    interstitials.push_back(std::make_shared<ScriptedInterstitial>(*this, unitId));
    return interstitials.back();
}
std::shared_ptr<RewardedAd> ScriptedAdNetwork::CreateRewarded(const std::string& unitId) {
    record("CreateRewarded " + unitId);
    rewardeds.push_back(std::make_shared<ScriptedRewarded>(*this, unitId));
    return rewardeds.back();
}

// Returns a copy made under the lock, so the caller can walk it while other threads record.
std::vector<std::string> ScriptedAdNetwork::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}
void ScriptedAdNetwork::record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

// The join means `fn` has finished, and its writes can be seen, when this returns. An exception
// that leaves `fn` ends the program.
void ScriptedAdNetwork::OnOtherThread(const std::function<void()>& fn) { std::thread(fn).join(); }

}  // namespace platform
