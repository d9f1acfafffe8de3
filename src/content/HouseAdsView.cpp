/*
 * Shows the house ad network's state on a canvas of its own that outlives scene loads. The widgets
 * are built once, hidden, and each LateUpdate then polls the network and sets visibility,
 * countdowns and progress from what it reports. Control runs the other way only through the close
 * buttons, which ask the network to close; the overlay disappears when a later poll says it is
 * gone. The view therefore decides nothing about timing or rewards, and the few values it
 * remembers serve to log each change once.
 */
#include "content/HouseAdsView.h"

#include <cmath>

#include "content/Services.h"
#include "content/UiTree.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/HouseAdNetwork.h"

namespace Quellora::content {

namespace {

using namespace ui_tree;

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using Overlay = platform::HouseAdState::Overlay;

// Opaque: a full-screen ad covers the game under it whole.
constexpr Color kShade = Color::Hex(0x1E1430);
constexpr Color kInk = Color::Hex(0x2A1838);
constexpr Color kCream = Color::Hex(0xFFF7EC);
constexpr Color kOrange = Color::Hex(0xFF9F43);

// For decoration only: with raycasts off, a press on the picture goes to whatever lies beneath it,
// such as the ad's shade.
ui::Image* Picture(GameObject* go, const std::string& sprite) {
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = sprite;
    img->raycastTarget = false;
    return img;
}

// A full-screen ad: a shade over the game that is itself a button without an
// action, so every press on it is the ad's and none reaches the play.
GameObject* FullScreenAd(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->AddComponent<ui::RectTransform>()->SetStretch(0, 0, 0, 0);
    go->AddComponent<ui::Image>()->color = kShade;
    go->AddComponent<ui::Button>()->transition = ui::ButtonTransition::None;
    go->SetActive(false);
    return go;
}

// The icon's centre is half the side, 72 of 144, which centres it on the face. LateUpdate finds it
// again by the name "Icon", so the two strings must stay the same.
ui::Button* CloseButton(GameObject* parent, Vector2 center) {
    // A finger's width: about 9 mm on a phone.
    constexpr float kSide = 144;
    GameObject* go = Node("Close Button", parent, center, {kSide, kSide});
    auto* face = go->AddComponent<ui::Image>();
    face->sprite = "ui_button_round_red";
    auto* button = go->AddComponent<ui::Button>();
    button->transition = ui::ButtonTransition::SpriteSwap;
    button->pressedSprite = "ui_button_round_red_pressed";
    button->disabledSprite = "ui_button_round_red_disabled";
    Picture(Node("Icon", go, {kSide / 2, kSide / 2}, {88, 88}), "ui_icon_close");
    return button;
}

// Rounds up, so 4.2 seconds reads 5 and the last fraction still reads 1; 0 appears only once no
// time is left.
std::string WholeSeconds(double seconds) { return std::to_string(static_cast<int>(std::ceil(seconds))); }

}  // namespace

HouseAdsView* HouseAdsView::Create(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<ui::Canvas>()->sortingOrder = kSortingOrder;
    // Keeps the canvas and all its children across scene loads, so it is meant to be created once;
    // each call makes another view without looking for a live one.
    engine::DontDestroyOnLoad(go);
    auto* view = go->AddComponent<HouseAdsView>();
    view->build();
    return view;
}

// Positions are centres measured from the parent's top left corner, with y growing downwards, on a
// 1080 by 1920 layout. The banner's centre at 1920 minus half its height therefore puts its lower
// edge on the bottom of the screen. A second call would add a second set of widgets.
void HouseAdsView::build() {
    GameObject* root = &gameObject();

    // The banner: full width along the bottom, like a phone's adaptive banner.
    GameObject* banner = Node("Banner", root, {540, 1920 - kBannerHeight / 2}, {1080, kBannerHeight});
    banner->AddComponent<ui::Image>()->sprite = "house_ad_banner";
    // A press on the banner is the ad's, as on a phone; the game only notes it.
    banner->AddComponent<ui::Button>()->onClick.AddListener([] { engine::Log::Info("House ads: banner pressed"); });
    Text(banner, "Title", "PETAL DRIFT", {430, 50}, {520, 60}, 46, kInk);
    Text(banner, "Tagline", "Float a seed across the garden", {430, 104}, {560, 48}, 34, kInk);
    // Inside the art's pill, so larger text stays on it.
    Text(banner, "Action", "PLAY FREE", {905, kBannerHeight / 2}, {212, 70}, 38, kInk);
    // Its own light plate: the art's little tag is too small for text a player can read.
    GameObject* tag = Node("Tag", banner, {1036, 28}, {80, 46});
    tag->AddComponent<ui::Image>()->color = kCream;
    // Otherwise the plate would catch presses meant for the banner's button under it.
    tag->GetComponent<ui::Image>()->raycastTarget = false;
    Text(tag, "Text", "AD", {40, 23}, {76, 46}, 32, kInk);
    banner->SetActive(false);
    banner_ = banner;

    GameObject* inter = FullScreenAd("Interstitial", root);
    // Spans x 60 to 1020 and y 270 to 1710, which leaves the strip above it free for the tag and
    // the close button, whose lower edge is at 115 + 72 = 187.
    GameObject* card = Node("Card", inter, {540, 990}, {960, 1440});
    Picture(card, "house_ad_interstitial");
    Text(card, "Title", "LANTERN HOP", {480, 150}, {880, 120}, 104, kCream);
    Text(card, "Tagline", "Hop the lights home before dawn", {480, 250}, {880, 60}, 44, kCream, false);
    Text(card, "Action", "GET IT FREE", {480, 1290}, {500, 100}, 58, kInk);
    Text(inter, "Tag", "Advertisement", {540, 215}, {600, 50}, 34, kCream, false);
    interstitialClose_ = CloseButton(inter, {975, 115});
    interstitialClose_->onClick.AddListener([this] { pressClose("interstitial"); });
    // Seconds left before it can be closed, over the disabled button.
    interstitialWait_ = Text(&interstitialClose_->gameObject(), "Wait", "", {72, 72}, {144, 144}, 60, kInk);
    interstitial_ = inter;

    GameObject* rv = FullScreenAd("Rewarded Video", root);
    GameObject* screen = Node("Video", rv, {540, 900}, {960, 1200});
    Picture(screen, "house_ad_rewarded");
    Text(screen, "Title", "SNAIL EXPRESS", {480, 1060}, {880, 110}, 92, kCream);
    Text(screen, "Tagline", "The slowest race you will ever love", {480, 1150}, {880, 56}, 40, kCream, false);
    GameObject* track = Node("Progress", rv, {540, 1560}, {880, 28});
    track->AddComponent<ui::Image>()->color = Color::Hex(0x4E3B6C);
    // Covers the whole 880 wide track; the fill amount decides how much is drawn, so 0.25 shows
    // 220 of it.
    GameObject* fill = FullScreen("Fill", track);
    rewardedProgress_ = fill->AddComponent<ui::Image>();
    rewardedProgress_->color = kOrange;
    rewardedProgress_->type = ui::ImageType::Filled;
    rewardedProgress_->fillMethod = ui::FillMethod::Horizontal;
    rewardedProgress_->raycastTarget = false;
    rewardedCaption_ = Text(rv, "Countdown", "", {540, 1660}, {960, 80}, 52, kCream);
    Text(rv, "Tag", "Rewarded video", {540, 215}, {600, 50}, 34, kCream, false);
    // Unlike the interstitial's button, this one is not disabled while the video runs, so an early
    // press still reaches the network, which accepts or refuses it.
    rewardedClose_ = CloseButton(rv, {975, 115});
    rewardedClose_->onClick.AddListener([this] { pressClose("rewarded video"); });
    rewarded_ = rv;
}

// Only asks: the network may refuse, and then nothing is logged or hidden. Without a network the
// press does nothing.
void HouseAdsView::pressClose(const char* what) {
    platform::HouseAdNetwork* house = HouseAds();
    if (house && house->PressClose()) engine::Log::Info(std::string("House ads: ") + what + " closed by the player");
}

// Returns the button of the overlay on screen even while the interstitial's is still waiting and
// disabled, so a result does not mean that it can be pressed yet. Null when neither overlay is
// active.
engine::ui::Button* HouseAdsView::fullScreenClose() const {
    if (interstitial_ && interstitial_->activeInHierarchy()) return interstitialClose_.get();
    if (rewarded_ && rewarded_->activeInHierarchy()) return rewardedClose_.get();
    return nullptr;
}

const std::string& HouseAdsView::rewardedCaption() const {
    // The function returns a reference, so the empty result needs storage that outlives the call.
    static const std::string none;
    auto* label = rewardedCaption_.get();
    return label ? label->text : none;
}

void HouseAdsView::LateUpdate() {
    platform::HouseAdNetwork* house = HouseAds();
    // Without a network a default state runs through the same code below, so no separate path is
    // needed.
    const platform::HouseAdState state = house ? house->state() : platform::HouseAdState{};
    if (auto* b = banner_.get()) {
        // Compared before SetActive changes it, so the log gets one line per change instead of one
        // per frame.
        if (b->activeSelf() != state.bannerVisible)
            engine::Log::Info(state.bannerVisible ? "House ads: banner up" : "House ads: banner gone");
        b->SetActive(state.bannerVisible);
    }

    const int overlay = static_cast<int>(state.overlay);
    if (overlay != shownOverlay_) {
        // Indexed by the enum's numeric value, so the names must keep its order, and a new overlay
        // kind needs an entry here.
        static const char* names[] = {"none", "interstitial", "rewarded video"};
        engine::Log::Info(std::string("House ads: ") + (state.overlay == Overlay::None
                                                            ? std::string("overlay gone")
                                                            : std::string(names[overlay]) + " up"));
        shownOverlay_ = overlay;
    }
    // Both are set each frame from the one overlay value, so they can never be active together.
    if (auto* go = interstitial_.get()) go->SetActive(state.overlay == Overlay::Interstitial);
    if (auto* go = rewarded_.get()) go->SetActive(state.overlay == Overlay::Rewarded);

    if (state.overlay == Overlay::Interstitial) {
        const bool closable = state.secondsUntilClosable <= 0;
        if (auto* b = interstitialClose_.get()) {
            // A waiting button is only a picture: its presses land on the shade, which keeps them from the play.
            b->setEnabled(closable);
            if (auto* face = b->target()) {
                face->raycastTarget = closable;
                face->sprite = closable ? "ui_button_round_red" : "ui_button_round_red_disabled";
            }
        }
        // The number and the cross share the centre of the button, so one gives way to the other:
        // with 2.3 seconds left it shows 3 and no cross, at 0 the text is empty and the cross
        // appears.
        if (auto* l = interstitialWait_.get()) l->text = closable ? "" : WholeSeconds(state.secondsUntilClosable);
        if (auto* icon = interstitialClose_->transform().Find("Icon")) icon->gameObject().SetActive(closable);
    } else if (state.overlay == Overlay::Rewarded) {
        // rewardShown_ still holds the previous frame's value here, so the line is logged only on
        // the frame the reward first appears.
        if (state.rewardEarned && !rewardShown_) engine::Log::Info("House ads: reward earned");
        const double length = state.videoSeconds;
        // The share already watched: a 30 second video with 12 left gives 1 - 12 / 30 = 0.6. An
        // earned reward fills the bar whatever time is left, and a length of zero does too, which
        // avoids dividing by it.
        const double watched = state.rewardEarned || length <= 0 ? 1.0 : 1.0 - state.videoSecondsLeft / length;
        if (auto* p = rewardedProgress_.get()) p->setFillAmount(static_cast<float>(watched));
        if (auto* l = rewardedCaption_.get())
            l->text = state.rewardEarned ? "Reward earned! Close to collect it"
                                         : "Reward in " + WholeSeconds(state.videoSecondsLeft) + " s";
    }
    // Has to come after the comparison above. It falls back to false once the overlay goes, so the
    // next rewarded video can log its reward again.
    rewardShown_ = state.overlay == Overlay::Rewarded && state.rewardEarned;
}

}  // namespace Quellora::content
