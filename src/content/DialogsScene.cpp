/*
 * Builds the game's popups as object trees under one canvas: each builder makes a view and its
 * panel, adds the popup component, hands it the labels and buttons it works with, and connects the
 * presses to its methods. Views that screens open are added to the UIManager's list; the message
 * popup stays out of it and is reached through MessagePopup instead. Positions are centres
 * measured from the parent's top left corner, with y growing downwards. The shop also gets two
 * small components, one that picks an item's portrait and one that lays the items out in rows.
 */
#include "content/DialogsScene.h"

#include <string>

#include "content/ScreenParts.h"
#include "content/ScreensScene.h"
#include "content/ShareButtonContent.h"
#include "content/Skeletons.h"
#include "content/UiTree.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/PopupSettings.h"
#include "screens/PopupShop.h"
#include "screens/ResultPopups.h"
#include "screens/UIManager.h"
#include "screens/Widgets.h"

namespace Quellora::content {

namespace {

using namespace ui_tree;
using namespace screen_parts;

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

// The single slot that BuildMessage writes and MessagePopup reads. Building the dialogs again
// replaces the popup kept here.
engine::Ref<PopupMessage>& messagePopup() {
    static engine::Ref<PopupMessage> popup;
    return popup;
}

// Makes one switch of the settings: the button itself is the unchecked look, and a green copy on
// top is handed to the item as its checked look. The caption is a child of the panel, not of the
// button. With a button 190 high its lower edge is 95 below the centre, and the caption, 60 high
// and centred 135 below, starts at 105, which leaves a gap of 10.
SettingItemButton* MakeCheck(GameObject* panel, const std::string& name, SettingType type, Vector2 center,
                             const std::string& offIcon, const std::string& onIcon, const std::string& caption) {
    auto* button = MakeButton(panel, name, "round_blue", center, {190, 190}, "", offIcon);
    auto* item = button->gameObject().AddComponent<SettingItemButton>();
    item->settingType = type;
    // The checked look is a whole button of its own over the unchecked one, so no crossed icon shows through.
    GameObject* checked = Node("Checked", &button->gameObject(), {95, 95}, {190, 190});
    item->checkedSprite = Picture(checked, "ui_button_round_green");
    Picture(Node("Icon", checked, {95, 95}, {96, 96}), onIcon);
    item->txtSettingItem = Text(panel, name + " Caption", caption, {center.x, center.y + 135}, {280, 60}, 40, kInk);
    // The item is a component of the button's own object, so the listener can hold a plain pointer
    // to it.
    button->onClick.AddListener([item] { item->PressButton(); });
    return item;
}

// The settings and the pause popups share the component; each names its title and buttons.
void BuildSettings(UIManager& ui, GameObject* canvas, const std::string& name, ViewType type, const std::string& title,
                   const std::string& no, const std::string& yes, bool pause) {
    GameObject* view = MakeView(name, canvas, type, 0.15f);
    GameObject* panel = MakePanel(view, {880, 1140}, "", {540, 920});
    auto* popup = view->AddComponent<PopupSettings>();
    popup->titleSprite = pause ? "ui_panel_dark" : "ui_panel_blue";
    // The same two words also go to the buttons made below; the popup keeps its own copy of the
    // names beside the pointers to the captions.
    popup->nameBtnNo = no;
    popup->nameBtnYes = yes;
    GameObject* banner = Node("Title", panel, {440, 40}, {620, 140});
    popup->imgTitle = Picture(banner, popup->titleSprite, true);
    Text(banner, "Title Text", title, {310, 70}, {600, 120}, 68, pause ? kLight : kInk);
    popup->listSetting.push_back(
        MakeCheck(panel, "Sound", SettingType::SOUND, {270, 270}, "ui_icon_sound_off", "ui_icon_sound_on", "Sound"));
    popup->listSetting.push_back(
        MakeCheck(panel, "Music", SettingType::MUSIC, {610, 270}, "ui_icon_music_off", "ui_icon_music_on", "Music"));
    // The reading and seeing aids, one row under the sound.
    popup->listSetting.push_back(MakeCheck(panel, "Large Text", SettingType::LARGE_TEXT, {150, 620},
                                           "ui_icon_text_size", "ui_icon_text_size", "Larger text"));
    // The columns at 150, 440 and 730 are 290 apart, so captions 280 wide stay 10 clear of each
    // other, and 440 is the middle of the 880 wide panel.
    popup->listSetting.push_back(MakeCheck(panel, "Less Motion", SettingType::REDUCED_MOTION, {440, 620},
                                           "ui_icon_motion", "ui_icon_motion", "Less motion"));
    popup->listSetting.push_back(MakeCheck(panel, "Kind Marks", SettingType::KIND_MARKS, {730, 620},
                                           "ui_icon_kind_marks", "ui_icon_kind_marks", "Shape marks"));
    // On this 880 wide panel the two buttons span 65 to 405 and 475 to 815, so both side margins
    // are 65. The 900 wide popups place the right button at 665 to keep the same margin.
    auto* noButton = MakeButton(panel, "No Button", "blue", {235, 980}, {340, 150}, no);
    auto* yesButton = MakeButton(panel, "Yes Button", "green", {645, 980}, {340, 150}, yes);
    popup->txtButtonNo = CaptionOf(noButton);
    popup->txtButtonYes = CaptionOf(yesButton);
    // Only this flag decides what the buttons do; `no` and `yes` are just captions, so a caller
    // has to pass words that fit the handlers chosen here.
    if (pause) {
        noButton->onClick.AddListener([popup] { popup->PressBackToMain(); });
        yesButton->onClick.AddListener([popup] { popup->PressContinue(); });
    } else {
        noButton->onClick.AddListener([popup] { popup->PressBack(); });
        yesButton->onClick.AddListener([popup] { popup->PressYes(); });
    }
    ui.listUIView.push_back(view);
}

// The skin's portrait on its shop item, chosen once the shop has numbered the item.
class SkinPortrait : public engine::Component {
public:
    void Start() override {
        // Looks at the direct parent only, so the portrait must sit right under the item's root.
        // Skin 3 gives "char_3_preview"; without an item or an image the picture set by the
        // template stays. The id is read once, so a later change of skinId does not reach the
        // portrait.
        auto* item = transform().parent() ? transform().parent()->gameObject().GetComponent<ShopItem>() : nullptr;
        if (auto* img = GetComponent<ui::Image>(); img && item)
            img->sprite = "char_" + std::to_string(item->skinId) + "_preview";
    }
};

// One item: the portrait over a button a finger can hit.
constexpr Vector2 kShopCell{250, 324};

engine::TemplateRef ShopItemTemplate() {
    return engine::MakeTemplate("Shop Item", [](GameObject& root) {
        root.AddComponent<ui::RectTransform>()->SetFixed({0, 0}, {0, 0}, {0, 0}, kShopCell);
        Picture(&root, "ui_panel_blue", true);
        auto* item = root.AddComponent<ShopItem>();
        Picture(Node("Portrait", &root, {125, 94}, {160, 168}), "char_1_preview")
            ->gameObject()
            .AddComponent<SkinPortrait>();
        GameObject* preview = Node("Preview", &root, {125, 94}, {160, 168});
        auto* skeleton = preview->AddComponent<engine::SkeletonGraphic>();
        skeleton->skeletonDataAsset = CharacterSkeleton();
        skeleton->initialSkinName = "1";
        skeleton->startingAnimation = "idle";
        // Made after the portrait and the preview so that it lies over both; at 230 by 176 it
        // reaches past their 160 by 168 on every side.
        GameObject* overlay = Node("Lock", &root, {125, 94}, {230, 176});
        // Dimmed, not hidden: the player sees what a rental would bring.
        overlay->AddComponent<ui::Image>()->color = Color::Hex(0x0E1030, 0.45f);
        Picture(Node("Lock Icon", overlay, {115, 88}, {96, 96}), "ui_icon_lock");
        item->overlay = overlay;
        auto* button = MakeButton(&root, "Button", "green", {125, 246}, {230, kMinTarget}, "Use");
        item->buttonSprite = button->target();
        item->normalSprite = "ui_button_green";
        item->selectedSprite = "ui_button_orange";
        item->txtButtonName = CaptionOf(button);
        // The listener keeps a Ref and looks the item up at each press, so a press does nothing
        // once the item is gone.
        engine::Ref<ShopItem> self(item);
        button->onClick.AddListener([self] {
            if (ShopItem* i = self.get()) i->PressUnlock();
        });
    });
}

// Places the shop's items in rows as they are made.
class ShopGrid : public engine::Component {
public:
    int columns = 3;
    Vector2 cell = kShopCell;
    Vector2 gap{24, 12};
    // Runs every frame, so items added or removed later fall into place without a call from the
    // shop. A child without a RectTransform is skipped before the count goes up and leaves no hole
    // in the grid. The fifth item has i = 4, which is column 1 and row 1, so it lands at x = 274
    // and y = 336. `columns` divides here and must stay above zero.
    void Update() override {
        int i = 0;
        for (engine::Transform* child : transform().children()) {
            auto* rt = child->gameObject().GetComponent<ui::RectTransform>();
            if (!rt) continue;
            const float x = static_cast<float>(i % columns) * (cell.x + gap.x);
            const float y = static_cast<float>(i / columns) * (cell.y + gap.y);
            rt->SetFixed({0, 0}, {0, 0}, {x, y}, cell);
            ++i;
        }
    }
};

void BuildShop(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Shop Popup", canvas, ViewType::SHOP, 0.15f);
    GameObject* panel = MakePanel(view, {900, 1600}, "", {540, 960});
    auto* shop = view->AddComponent<PopupShop>();

    GameObject* strip = Node("Tabs", panel, {450, 40}, {600, kMinTarget});
    auto* tabs = strip->AddComponent<GroupTabButtons>();
    // The strip holds a single tab, centred in its width of 600 and made in purple, the colour it
    // also has as its selected look.
    auto* skinTab = MakeButton(strip, "Skins Tab", "purple", {300, kMinTarget / 2}, {360, kMinTarget}, "SKINS");
    skinTab->gameObject().AddComponent<CustomShopTab>();
    auto* tab = skinTab->gameObject().AddComponent<ShopTapItem>();
    tab->buttonSprite = skinTab->target();
    tab->txtName = CaptionOf(skinTab);
    tab->normalSprite = "ui_button_blue";
    tab->selectedSprite = "ui_button_purple";
    tab->normalScale = 0.9f;
    tab->selectedScale = 1;
    skinTab->onClick.AddListener([shop] { shop->PressSwitchSkin(); });
    tabs->listTabs.push_back(tab);

    GameObject* page = Node("Skin Page", panel, {450, 830}, {900, 1420});
    // The width is that of three cells and two gaps: 3 * 250 + 2 * 24 = 798. Four rows take 4 *
    // 324 + 3 * 12 = 1332 of the 1380 height, enough for ten skins; a fifth row would end at 1668,
    // below the node.
    GameObject* pivot = Node("Items", page, {450, 710}, {798, 1380});
    pivot->AddComponent<ShopGrid>();
    shop->groupSkin = page;
    shop->groupTabs = tabs;
    // Items have to be children of this node, because the ShopGrid on it places its own children
    // only.
    shop->shopPivot = &pivot->transform();
    shop->shopItemTemplate = ShopItemTemplate();
    MakeButton(panel, "Back Button", "round_red", {830, 50}, {kMinTarget, kMinTarget}, "", "ui_icon_close")
        ->onClick.AddListener([shop] { shop->PressBack(); });
    ui.listUIView.push_back(view);
}

void BuildRating(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Rating Popup", canvas, ViewType::RATING, 0.15f);
    GameObject* panel = MakePanel(view, {900, 820}, "Enjoying the game?");
    auto* popup = view->AddComponent<PopupRating>();
    Text(panel, "Message", "Tap a star to rate us", {450, 220}, {800, 80}, 44, kInk, false);
    // The centres run from 130 to 770 in steps of 160, so the middle star stands at 450, the
    // centre of the panel. Object names count from 1, but the index given to MakeStar counts from
    // 0 and matches the star's place in listStars.
    for (int i = 0; i < 5; ++i) {
        LittleStarButton* star =
            MakeStar(panel, "Star " + std::to_string(i + 1), i, {130 + 160.0f * i, 390}, kMinTarget + 4);
        // Lets a touch hit the star's picture, which the button added next needs to be pressed.
        star->starImage->raycastTarget = true;
        star->gameObject().AddComponent<ui::Button>()->onClick.AddListener([popup, star] { popup->PressStar(star); });
        popup->listStars.push_back(star);
    }
    popup->btnNo = MakeButton(panel, "No Button", "blue", {235, 650}, {340, 150}, "LATER");
    popup->btnYes = MakeButton(panel, "Yes Button", "green", {665, 650}, {340, 150}, "RATE");
    popup->btnNo->onClick.AddListener([popup] { popup->PressNo(); });
    popup->btnYes->onClick.AddListener([popup] { popup->PressYes(); });
    ui.listUIView.push_back(view);
}

// The best score's line and the badge that says it was beaten.
BestScoreView BuildBest(GameObject* panel, float y) {
    BestScoreView best;
    GameObject* badge = Node("New Best", panel, {450, y}, {360, 84});
    Picture(badge, "ui_button_yellow", true);
    Text(badge, "Text", "NEW BEST!", {180, 42}, {340, 84}, 48, kInk);
    // Starts hidden, so the badge is seen only after something switches it on for a beaten score.
    badge->SetActive(false);
    best.newBestBadge = badge;
    best.bestText = Text(panel, "Best", "", {450, y + 76}, {800, 60}, 40, kInk, false);
    return best;
}

void BuildWin(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Win Popup", canvas, ViewType::WIN_POPUP, 0.15f);
    GameObject* panel = MakePanel(view, {900, 1080}, "", {540, 920});
    auto* popup = view->AddComponent<PopupWin>();

    // The normal and endless groups take the same place on the panel, so only one of them should
    // be active at a time. The popup gets both, and the endless one is switched off below as the
    // starting state.
    GameObject* normal = Node("Normal Mode", panel, {450, 380}, {900, 640});
    popup->stageNumber = Text(normal, "Stage Number", "STAGE 1", {450, 40}, {800, 110}, 80, kInk);
    Text(normal, "Cleared", "CLEARED!", {450, 130}, {800, 80}, 56, kAccentInk);
    GameObject* row = Node("Stars", normal, {450, 330}, {720, 260});
    auto* group = row->AddComponent<ResultGroupStar>();
    const float sizes[3] = {190, 240, 190};
    // Heights are centres measured downwards, so the middle star, at 100, stands higher than its
    // neighbours at 130 as well as being larger.
    const float heights[3] = {130, 100, 130};
    for (int i = 0; i < 3; ++i) {
        // The centres fall at 120, 360 and 600 in a row 720 wide, and the landing delays below
        // come to 0.45, 0.75 and 1.05 from left to right.
        const Vector2 at{120 + 240.0f * i, heights[i]};
        // The empty slot stays under the star while a lit one lands on it.
        Picture(Node("Slot " + std::to_string(i + 1), row, at, {sizes[i], sizes[i]}), "ui_star_big_empty");
        LittleStarButton* star = MakeStar(row, "Star " + std::to_string(i + 1), i, at, sizes[i]);
        // Each lit star lands a moment after the one before it, once the panel has popped in.
        star->gameObject().AddComponent<StarLanding>()->delay = 0.45f + 0.3f * static_cast<float>(i);
        // The group and the popup list the same star objects, both from left to right, and
        // markTexts uses the same index; keep the three in step when the order changes.
        group->listStars.push_back(&star->gameObject());
        popup->listStars.push_back(&star->gameObject());
        // The score each star takes, under it.
        popup->markTexts[i] =
            Text(row, "Mark " + std::to_string(i + 1), "", {at.x, at.y + sizes[i] / 2 + 30}, {200, 56}, 40, kInk);
    }
    popup->scoreText = Text(normal, "Score", "SCORE 0", {450, 590}, {800, 90}, 68, kInk);
    PopIn(normal, 0.35f);
    popup->groupNormalMode = normal;

    GameObject* endless = Node("Endless Mode", panel, {450, 380}, {900, 640});
    popup->txtstageEndless = Text(endless, "Endless", "Endless", {450, 60}, {800, 110}, 80, kInk);
    Text(endless, "Score Caption", "SCORE", {450, 200}, {800, 70}, 44, kInk, false);
    popup->scoreNumber = Text(endless, "Score", "0", {450, 320}, {800, 160}, 130, kAccentInk);
    popup->endlessCause = Text(endless, "Cause", "", {450, 470}, {840, 64}, 44, kInk, false);
    PopIn(endless, 0.35f);
    popup->groupEndlessMode = endless;
    endless->SetActive(false);
    // A child of the panel and not of either group, so it stays in view whichever mode is shown.
    popup->best = BuildBest(panel, 740);

    MakeButton(panel, "Home Button", "blue", {235, 960}, {340, 150}, "", "ui_icon_home")->onClick.AddListener([popup] {
        popup->PressHome();
    });
    // Unlike the home button, this one is kept in the popup, so the popup can reach it after the
    // build.
    popup->nextButton = MakeButton(panel, "Next Button", "green", {665, 960}, {340, 150}, "NEXT");
    popup->nextButton->onClick.AddListener([popup] { popup->PressNextStage(); });
    BuildShareButton(panel, {820, 80}, kMinTarget);
    ui.listUIView.push_back(view);
}

void BuildLose(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Lose Popup", canvas, ViewType::LOSE_POPUP, 0.15f);
    GameObject* panel = MakePanel(view, {900, 900}, "");
    auto* popup = view->AddComponent<PopupLose>();
    // The popup gets the stage, cause and reason labels; the words given here are only what they
    // show until new text is set.
    popup->stageNumber = Text(panel, "Stage Number", "STAGE 1", {450, 110}, {800, 110}, 80, kInk);
    popup->causeTitle = Text(panel, "Cause", "FEVER!", {450, 260}, {820, 140}, 100, kDanger);
    popup->causeText = Text(panel, "Why", "", {450, 380}, {840, 70}, 48, kInk, false);
    popup->best = BuildBest(panel, 500);
    MakeButton(panel, "Home Button", "blue", {235, 760}, {340, 150}, "", "ui_icon_home")->onClick.AddListener([popup] {
        popup->PressMainMenu();
    });
    MakeButton(panel, "Retry Button", "orange", {665, 760}, {340, 150}, "RETRY")->onClick.AddListener([popup] {
        popup->PressRetry();
    });
    ui.listUIView.push_back(view);
}

void BuildMessage(GameObject* canvas) {
    // Not a listed view: no screen opens it.
    GameObject* view = FullScreen("Message Popup", canvas);
    // The view has no ViewType and is in no list, so it has to be hidden here, or it would cover
    // the canvas from the start.
    view->SetActive(false);
    GameObject* panel = MakePanel(view, {860, 640}, "");
    auto* popup = view->AddComponent<PopupMessage>();
    popup->txtTitle = Text(panel, "Title", "", {430, 110}, {760, 110}, 68, kInk);
    popup->txtMessage = Text(panel, "Message", "", {430, 290}, {760, 200}, 44, kInk, false);
    MakeButton(panel, "OK Button", "green", {430, 520}, {340, 150}, "OK")->onClick.AddListener([popup] {
        popup->PressOk();
    });
    messagePopup() = popup;
}

}  // namespace

// The message popup is built last, so it lies over the six views made before it under the same
// canvas. Call this once for each canvas: another call would add all six views to the list again.
void BuildDialogs(UIManager& ui, GameObject* canvas) {
    BuildSettings(ui, canvas, "Settings Popup", ViewType::SETTINGS, "SETTINGS", "BACK", "OK", false);
    BuildSettings(ui, canvas, "Pause Popup", ViewType::PAUSE_GAME, "PAUSED", "HOME", "CONTINUE", true);
    BuildShop(ui, canvas);
    BuildRating(ui, canvas);
    BuildWin(ui, canvas);
    BuildLose(ui, canvas);
    BuildMessage(canvas);
}

// Null until BuildDialogs has run, so callers should check the result before using it.
PopupMessage* MessagePopup() { return messagePopup().get(); }

}  // namespace Quellora::content
