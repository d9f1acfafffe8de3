/*
 * Loads, shows and reloads the banner, the interstitial and the rewarded video through one ad
 * network. Start fetches the main-thread queue and the network, then InitAds sets the network up
 * and has each format create its ad, subscribe and load. Ad events come back through wrappers that
 * post the handlers to that queue, so they change the shared state there. Update steps the banner
 * through bannerState, while the other two formats wait for a show call and load again after
 * closing.
 */
#include "services/NewAdsManager.h"

#include <tuple>
#include <type_traits>

#include "data/GlobalConfigs.h"
#include "data/Settings.h"
#include "engine/io/LogEscape.h"
#include "engine/time/Time.h"
#include "services/ServiceKits.h"

namespace Quellora {

namespace {
// A build without the account's own ad units serves the network's test units.
const std::string& Unit(const std::string& live, const std::string& test, bool liveConfig) {
    // An empty live id falls back to the test unit even with liveConfig set. The result refers to
    // one of the arguments, so callers copy it within the same expression.
    return liveConfig && !live.empty() ? live : test;
}
}  // namespace

// The returned function may be called on the network's thread, so it holds the queue itself and
// leaves the manager to the posted task, which does nothing if the manager is gone. It copies
// mainThread_, so Start must set that before any handler is wrapped.
template <class... Args>
std::function<void(Args...)> NewAdsManager::onMainThread(void (NewAdsManager::*handler)(Args...)) {
    engine::Ref<NewAdsManager> self(this);
    return [self, queue = mainThread_, handler](Args... args) {
        // Arguments are stored by value because the handler runs later, when the error or reward
        // the event referred to may no longer exist.
        queue->Post([self, handler, copied = std::make_tuple(std::decay_t<Args>(args)...)] {
            if (NewAdsManager* me = self.get()) std::apply([&](const auto&... a) { (me->*handler)(a...); }, copied);
        });
    };
}

// Works like onMainThread, but also compares the ad that raised the event with rewardedAd. The
// check is made when the task runs, so an event queued just before a replacement is dropped too.
template <class... Args>
std::function<void(Args...)> NewAdsManager::onMainThreadFrom(const std::shared_ptr<platform::RewardedAd>& ad,
                                                             void (NewAdsManager::*handler)(Args...)) {
    engine::Ref<NewAdsManager> self(this);
    // Weak, because the ad's own events hold this function: a shared pointer would make the ad
    // keep itself alive.
    std::weak_ptr<platform::RewardedAd> source = ad;
    return [self, source, queue = mainThread_, handler](Args... args) {
        queue->Post([self, source, handler, copied = std::make_tuple(std::decay_t<Args>(args)...)] {
            NewAdsManager* me = self.get();
            if (!me || me->rewardedAd != source.lock()) return;
            std::apply([&](const auto&... a) { (me->*handler)(a...); }, copied);
        });
    };
}

void NewAdsManager::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void NewAdsManager::Start() {
    started_ = true;
    mainThread_ = engine::MainThreadQueue::Of(engine::Engine::current());
    // A flag rather than a null check, so that UseNetwork(nullptr) before the start keeps the game
    // offline instead of falling back to the installed kit.
    if (!networkGiven_) network_ = ServiceKits::Current().ads;
    InitAds(true);
}

// Before Start the network is only stored, as there is no queue yet to post handlers to. After it,
// everything tied to the old network is dropped first; waiting callbacks are discarded without
// being run.
void NewAdsManager::UseNetwork(std::shared_ptr<platform::AdNetwork> network) {
    networkGiven_ = true;
    if (!started_) {
        network_ = std::move(network);
        return;
    }
    releaseAds();
    // releaseAds does not cover the rewarded ad, so its handlers are removed here while
    // rewardedSubs_ still holds its ids.
    if (rewardedAd) internalUnsubscribeRV();
    rewardedAd = nullptr;
    rewardedVideoSuccess = nullptr;
    interstitialCallback = nullptr;
    isRVLoaded = isRVCompleted = false;
    bannerState = BANNER_STATE::IDLE;
    currentCoolDown = 0;
    network_ = std::move(network);
    InitAds(true);
}

void NewAdsManager::InitAds(bool liveConfig) {
    // Offline there is no network: nothing loads and every show is refused.
    if (!network_) return;
    engine::Log::Info(std::string("Init Ads with config live=") + (liveConfig ? "true" : "false"));
    adsId_banner = Unit(GlobalConfigs::ANDROID_BANNER_ID(), GlobalConfigs::TEST_ANDROID_BANNER_ID(), liveConfig);
    adsId_interstitial =
        Unit(GlobalConfigs::ANDROID_INTERSTITIAL_ID(), GlobalConfigs::TEST_ANDROID_INTERSTITIAL_ID(), liveConfig);
    adsId_rewardedVideo =
        Unit(GlobalConfigs::ANDROID_REWARDVIDEO_ID(), GlobalConfigs::TEST_ANDROID_REWARDVIDEO_ID(), liveConfig);
    const auto devices = Settings::Current().adTestDeviceIds();
    // With two ids in the settings the third slot is blanked, which also clears an id left by an
    // earlier call; with five, the last two are ignored.
    for (size_t i = 0; i < testDevices.size(); ++i) testDevices[i] = i < devices.size() ? devices[i] : "";
    network_->SetMediationConsent(true);
    network_->SetMediationAgeRestrictedUser(true);
    network_->InitializeMediation();
    network_->Initialize(GlobalConfigs::ANDROID_ADS_APP_ID());
    LoadAllAds();
}

void NewAdsManager::LoadAllAds() {
    InitBanner();
    RequestInterstitial();
    internalLoadRV();
}

platform::AdRequest NewAdsManager::getAdRequest() const {
    platform::AdRequest request;
    for (const auto& id : testDevices)
        if (!id.empty()) request.testDevices.push_back(id);
    return request;
}

// ---- banner

void NewAdsManager::InitBanner() {
    // Subscribes before LoadAd so that no result is missed, and leaves the view hidden until
    // Update reaches IS_SHOW. If the load is reported before banners are allowed, bannerState
    // waits at IS_LOADED and the first allowed Update carries on from there.
    bannerView = network_->CreateBanner(adsId_banner, platform::AdPosition::Bottom);
    bannerSubs_.loaded = bannerView->OnAdLoaded.Subscribe(onMainThread(&NewAdsManager::HandleOnAdLoaded));
    bannerSubs_.failed = bannerView->OnAdFailedToLoad.Subscribe(onMainThread(&NewAdsManager::HandleOnAdFailedToLoad));
    bannerSubs_.opening = bannerView->OnAdOpening.Subscribe(onMainThread(&NewAdsManager::HandleOnAdOpened));
    bannerSubs_.closed = bannerView->OnAdClosed.Subscribe(onMainThread(&NewAdsManager::HandleOnAdClosed));
    bannerSubs_.leaving =
        bannerView->OnAdLeavingApplication.Subscribe(onMainThread(&NewAdsManager::HandleOnAdLeavingApplication));
    bannerView->LoadAd(getAdRequest());
    bannerState = BANNER_STATE::REQUEST;
    bannerView->Hide();
}

// Handles one banner state a frame. A good load goes from IS_LOADED to IS_SHOW on the next frame,
// then cools down for 30 seconds before a new request; a failed load cools down for 1 second.
// While banners are not allowed, the state and the remaining cooldown stand still.
void NewAdsManager::Update() {
    if (!isAllowBanner) return;
    if (currentCoolDown > 0) {
        currentCoolDown -= engine::Time::deltaTime();
        // Ending exactly on zero counts as ended, or the banner would never refresh.
        if (currentCoolDown <= 0) bannerState = BANNER_STATE::REQUEST;
    }
    switch (bannerState) {
        case BANNER_STATE::REQUEST:
            if (bannerView) bannerView->LoadAd(getAdRequest());
            // IDLE waits for a load event or the end of the cooldown; staying in REQUEST would
            // start a load every frame.
            bannerState = BANNER_STATE::IDLE;
            break;
        case BANNER_STATE::IS_LOADED:
            bannerState = BANNER_STATE::IS_SHOW;
            break;
        case BANNER_STATE::LOAD_FAILED:
            currentCoolDown = TIME_TO_LOAD_BANNER;
            bannerState = BANNER_STATE::IDLE;
            break;
        case BANNER_STATE::IS_SHOW:
            if (bannerView) bannerView->Show();
            currentCoolDown = REFRESH_BANNER_SECOND;
            bannerState = BANNER_STATE::IDLE;
            break;
        case BANNER_STATE::IDLE:
        case BANNER_STATE::INITIALIZED:
        case BANNER_STATE::IS_HIDE:
            break;
    }
}

void NewAdsManager::ShowBanner(bool isShow) { isAllowBanner = isShow; }

void NewAdsManager::HandleOnAdLoaded() {
    engine::Log::Info("onBanner HandleOnAdLoaded");
    bannerState = BANNER_STATE::IS_LOADED;
}
void NewAdsManager::HandleOnAdFailedToLoad(const platform::AdError& error) {
    engine::Log::Info("onBanner HandleOnAdFailedToLoad " + engine::EscapeForLog(error.message));
    bannerState = BANNER_STATE::LOAD_FAILED;
}
void NewAdsManager::HandleOnAdOpened() { engine::Log::Info("onBanner HandleOnAdOpened"); }
void NewAdsManager::HandleOnAdClosed() { engine::Log::Info("onBanner HandleOnAdClosed"); }
void NewAdsManager::HandleOnAdLeavingApplication() { engine::Log::Info("onBanner HandleOnAdLeavingApplication"); }

// ---- interstitial

void NewAdsManager::RequestInterstitial() {
    interstitial = network_->CreateInterstitial(adsId_interstitial);
    interstitialSubs_.loaded =
        interstitial->OnAdLoaded.Subscribe(onMainThread(&NewAdsManager::HandleOnInterstitialLoaded));
    interstitialSubs_.failed =
        interstitial->OnAdFailedToLoad.Subscribe(onMainThread(&NewAdsManager::HandleOnInterstitialFailedToLoad));
    interstitialSubs_.opening =
        interstitial->OnAdOpening.Subscribe(onMainThread(&NewAdsManager::HandleOnInterstitialOpened));
    interstitialSubs_.closed =
        interstitial->OnAdClosed.Subscribe(onMainThread(&NewAdsManager::HandleOnInterstitialClosed));
    interstitialSubs_.leaving = interstitial->OnAdLeavingApplication.Subscribe(
        onMainThread(&NewAdsManager::HandleOnInterstitialLeavingApplication));
    interstitial->LoadAd(getAdRequest());
}

bool NewAdsManager::ShowInterstitial(std::function<void()> completed) {
    if (!interstitial || !interstitial->IsLoaded()) {
        engine::Log::Error(">>>ShowInterstitial is not ready ...");
        return false;
    }
    // Stored before Show, so the callback is in place whenever the close event arrives.
    interstitialCallback = std::move(completed);
    interstitial->Show();
    engine::Log::Info("NewAdsManager: interstitial shown");
    return true;
}

void NewAdsManager::HandleOnInterstitialLoaded() {}
void NewAdsManager::HandleOnInterstitialFailedToLoad(const platform::AdError&) {
    if (interstitial && !interstitial->IsLoaded()) interstitial->LoadAd(getAdRequest());
}
void NewAdsManager::HandleOnInterstitialOpened() {}
void NewAdsManager::HandleOnInterstitialClosed() {
    if (!interstitial) return;
    engine::Log::Info("NewAdsManager: interstitial closed");
    // Taken out first: the callback may ask for the next interstitial.
    auto callback = std::move(interstitialCallback);
    interstitialCallback = nullptr;
    if (callback) callback();
    interstitial->LoadAd(getAdRequest());
}
void NewAdsManager::HandleOnInterstitialLeavingApplication() {}

// ---- rewarded video

void NewAdsManager::internalUnsubscribeRV() {
    // Needs a non-null rewardedAd, which both callers check. It must run before
    // createAndLoadRewardedAd overwrites rewardedSubs_ with the next ad's ids.
    rewardedAd->OnAdLoaded.Unsubscribe(rewardedSubs_.loaded);
    rewardedAd->OnAdFailedToLoad.Unsubscribe(rewardedSubs_.failed);
    rewardedAd->OnUserEarnedReward.Unsubscribe(rewardedSubs_.earned);
    rewardedAd->OnAdClosed.Unsubscribe(rewardedSubs_.closed);
}

void NewAdsManager::internalLoadRV() {
    if (rewardedAd) internalUnsubscribeRV();
    createAndLoadRewardedAd();
}

void NewAdsManager::createAndLoadRewardedAd() {
    // A delayed reload can still fire after UseNetwork has taken the network away.
    if (!network_) return;
    auto ad = network_->CreateRewarded(adsId_rewardedVideo);
    rewardedSubs_.loaded = ad->OnAdLoaded.Subscribe(onMainThreadFrom(ad, &NewAdsManager::HandleRewardedAdLoaded));
    rewardedSubs_.failed =
        ad->OnAdFailedToLoad.Subscribe(onMainThreadFrom(ad, &NewAdsManager::HandleRewardedAdFailedToLoad));
    rewardedSubs_.earned =
        ad->OnUserEarnedReward.Subscribe(onMainThreadFrom(ad, &NewAdsManager::HandleUserEarnedReward));
    rewardedSubs_.closed = ad->OnAdClosed.Subscribe(onMainThreadFrom(ad, &NewAdsManager::HandleRewardedAdClosed));
    // Set before LoadAd, because onMainThreadFrom drops events of any ad that is not rewardedAd.
    rewardedAd = ad;
    ad->LoadAd(getAdRequest());
}

void NewAdsManager::ShowRewardVideo(std::function<void()> _rewarded, AdsPlacement) {
    if (!rewardedAd || !isRVLoaded) return;
    rewardedVideoSuccess = std::move(_rewarded);
    // A new show starts owing nothing.
    isRVCompleted = false;
    rewardedAd->Show();
    // One load allows one show; the flag returns when the ad created after the close has loaded.
    isRVLoaded = false;
    engine::Log::Info("NewAdsManager: rewarded video shown");
}

void NewAdsManager::HandleRewardedAdLoaded() { isRVLoaded = true; }
void NewAdsManager::HandleRewardedAdFailedToLoad(const platform::AdError&) {
    Invoke("internalLoadRV", TIME_TO_RELOAD_REWARED_VIDEO, [this] { internalLoadRV(); });
}
void NewAdsManager::HandleUserEarnedReward(const platform::Reward&) { isRVCompleted = true; }
// An earned reward is taken out and its flag cleared before the callback runs, so a resume that
// follows finds nothing to pay. If the resume came first and paid, only the reload is left to do.
// After an early close the callback is not run, and the next show replaces it.
void NewAdsManager::HandleRewardedAdClosed() {
    engine::Log::Info(std::string("NewAdsManager: rewarded video closed, ") +
                      (isRVCompleted ? "watched to the end" : "closed early"));
    if (isRVCompleted && rewardedVideoSuccess) {
        auto reward = std::move(rewardedVideoSuccess);
        rewardedVideoSuccess = nullptr;
        isRVCompleted = false;
        reward();
    }
    // The show is over: nothing it earned may pay out for a later one.
    isRVCompleted = false;
    internalLoadRV();
}

// Covers a resume that arrives after the reward was noted but before the close handler ran. It
// clears the same two fields as HandleRewardedAdClosed, so whichever runs first pays and the other
// does not.
void NewAdsManager::OnApplicationPause(bool pause) {
    if (pause || !isRVCompleted || !rewardedVideoSuccess) return;
    engine::Log::Info("NewAdsManager: the reward is delivered on the return to the game");
    auto reward = std::move(rewardedVideoSuccess);
    rewardedVideoSuccess = nullptr;
    isRVCompleted = false;
    reward();
}

// ---- teardown

void NewAdsManager::releaseAds() {
    // Handlers are removed before Destroy, so nothing raised during the teardown is posted.
    // Nulling the pointers makes a second call do nothing and lets Update and ShowInterstitial see
    // that no ad is left.
    if (bannerView) {
        bannerView->OnAdLoaded.Unsubscribe(bannerSubs_.loaded);
        bannerView->OnAdFailedToLoad.Unsubscribe(bannerSubs_.failed);
        bannerView->OnAdOpening.Unsubscribe(bannerSubs_.opening);
        bannerView->OnAdClosed.Unsubscribe(bannerSubs_.closed);
        bannerView->OnAdLeavingApplication.Unsubscribe(bannerSubs_.leaving);
        bannerView->Destroy();
        bannerView = nullptr;
    }
    if (interstitial) {
        interstitial->OnAdLoaded.Unsubscribe(interstitialSubs_.loaded);
        interstitial->OnAdFailedToLoad.Unsubscribe(interstitialSubs_.failed);
        interstitial->OnAdOpening.Unsubscribe(interstitialSubs_.opening);
        interstitial->OnAdClosed.Unsubscribe(interstitialSubs_.closed);
        interstitial->OnAdLeavingApplication.Unsubscribe(interstitialSubs_.leaving);
        interstitial->Destroy();
        interstitial = nullptr;
    }
}

void NewAdsManager::OnDestroy() {
    // The rewarded ad is left alone: it raises nothing that reaches a gone manager.
    releaseAds();
}

}  // namespace Quellora
