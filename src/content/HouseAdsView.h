#pragma once
// The desktop house ads drawn in the window, on a canvas above everything: the
// bottom banner, the full-screen interstitial with a close button that works
// once the network allows it, and the rewarded video with its countdown. It
// draws what the house network's state says each frame; while a full-screen ad
// is up every press lands on it, never on the play.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace platform {
class HouseAdNetwork;
}

namespace Quellora::content {

class HouseAdsView : public engine::Component {
public:
    // Above every other canvas of the game.
    static constexpr int kSortingOrder = 1000;
    // The banner's strip along the bottom of the 1080 x 1920 canvas.
    static constexpr float kBannerHeight = 150;

    // A canvas of its own, kept across scene loads, with every ad hidden.
    static HouseAdsView* Create(const std::string& name = "House Ads");

    void LateUpdate() override;

    engine::GameObject* banner() const { return banner_.get(); }
    engine::GameObject* interstitial() const { return interstitial_.get(); }
    engine::GameObject* rewarded() const { return rewarded_.get(); }
    engine::ui::Button* interstitialClose() const { return interstitialClose_.get(); }
    engine::ui::Button* rewardedClose() const { return rewardedClose_.get(); }
    // The close button of the full-screen ad on screen (usable or still waiting), or none.
    engine::ui::Button* fullScreenClose() const;
    // The countdown on the rewarded video ("Reward in 12 s", then the reward's words).
    const std::string& rewardedCaption() const;

private:
    void build();
    void pressClose(const char* what);

    engine::Ref<engine::GameObject> banner_, interstitial_, rewarded_;
    engine::Ref<engine::ui::Button> interstitialClose_, rewardedClose_;
    engine::Ref<engine::ui::Label> interstitialWait_, rewardedCaption_;
    engine::Ref<engine::ui::Image> rewardedProgress_;
    // The overlay drawn last frame and whether it showed an earned reward, so each change is logged once.
    int shownOverlay_ = 0;
    bool rewardShown_ = false;
};

}  // namespace Quellora::content
