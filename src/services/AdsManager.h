#pragma once
// A second advertising manager kept for the secondary network. It has no
// behaviour of its own: every show does nothing and nothing is ever ready.
#include <functional>
#include <string>

#include "engine/time/Routine.h"
#include "frame/SingletonBehavior.h"
#include "services/NewAdsManager.h"

namespace Quellora {

class AdsManager : public CustomUtils::SingletonBehavior<AdsManager> {
public:
    bool debugEnable = false;
    bool adsEnabled = false;
    AdsProvider currentAdsProvider = AdsProvider::SecondaryNetwork;

    bool isAdsEnabled() const { return adsEnabled; }
    AdsProvider CurrentAdsProvider() const { return currentAdsProvider; }

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool) override {}

    void Initialize();
    void ShowRewardedVideo(std::function<void()> onRVCompletedAndClose, std::function<void()> onRVCompleted,
                           std::function<void()> onAdsNotAvailable);
    void ShowInterstitial(std::function<void()> OnAdsClosed, std::function<void()> OnAdsNotAvailable);
    void ShowBanner(bool isShow);
    bool IsInterstitialReady() const { return false; }
    void DebugLog(const std::string& message) const;

private:
    engine::Routine InitSecondaryNetwork();
};

}  // namespace Quellora
