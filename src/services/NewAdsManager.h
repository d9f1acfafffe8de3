#pragma once
// Owns the advertisement formats. This is the part stage play needs: the
// interstitial after completed stages and the banner switch. There is no ad
// network behind it yet; on the desktop an interstitial "loads" at once and is
// closed by CloseInterstitial() (the overlay that would show it comes with the
// advertising work, together with the rewarded video and the banner cycle).
#include <functional>

#include "frame/SingletonBehavior.h"

namespace Quellora {

class NewAdsManager : public CustomUtils::SingletonBehavior<NewAdsManager> {
public:
    // The banner may be loaded and shown from now on.
    bool isAllowBanner = false;
    // Called when the shown interstitial closes.
    std::function<void()> interstitialCallback;
    // An interstitial is loaded and may be shown.
    bool isInterstitialLoaded = false;

    void Awake() override;
    void Start() override;

    // Shows a loaded interstitial and calls `completed` when it closes; with none
    // loaded the request is dropped without calling back.
    void ShowInterstitial(std::function<void()> completed);
    void ShowBanner(bool isShow);

    // Loads the next interstitial (at once on the desktop).
    void RequestInterstitial();
    // The shown interstitial was dismissed: calls back, then loads the next one.
    void CloseInterstitial();
    bool isShowingInterstitial() const { return showingInterstitial_; }
    int interstitialShownCount() const { return interstitialShown_; }

private:
    bool showingInterstitial_ = false;
    int interstitialShown_ = 0;
};

}  // namespace Quellora
