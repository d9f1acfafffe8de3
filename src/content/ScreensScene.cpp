#include "content/ScreensScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/HouseAdsView.h"
#include "content/ShareButtonContent.h"
#include "content/Skeletons.h"
#include "content/UiTree.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Template.h"
#include "engine/render/ClipAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/DebugScore.h"
#include "screens/GamePlayView.h"
#include "screens/MainMenuView.h"
#include "screens/PopupSettings.h"
#include "screens/PopupShop.h"
#include "screens/ResultPopups.h"
#include "screens/SplashView.h"
#include "screens/StageGroupCustomUIElement.h"
#include "screens/StageStars.h"
#include "screens/TutorialComponent.h"
#include "screens/UIManager.h"
#include "screens/ViewBase.h"
#include "screens/Widgets.h"

namespace Quellora::content {

namespace {

using namespace ui_tree;

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

// One palette for every screen.
constexpr Color kDim = Color::Hex(0x0E1030, 0.72f);
constexpr Color kInk = Color::Hex(0x2B2D5C);
constexpr Color kLight = Color::Hex(0xFFFFFF);
constexpr Color kAccent = Color::Hex(0xFFC83D);
constexpr float kSlice = 48;  // the panels' and buttons' nine-slice corners

engine::Ref<PopupMessage>& messagePopup() {
    static engine::Ref<PopupMessage> popup;
    return popup;
}

ui::Image* Picture(GameObject* go, const std::string& sprite, bool sliced = false) {
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = sprite;
    img->raycastTarget = false;
    if (sliced) {
        img->type = ui::ImageType::Sliced;
        img->border = {kSlice, kSlice, kSlice, kSlice};
    }
    return img;
}

// A button of the art's colour family ("green", "blue", ...; "round_blue" for a round one) with a caption or an icon.
ui::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& family, Vector2 center,
                       Vector2 size, const std::string& caption, const std::string& icon = {}) {
    GameObject* go = Node(name, parent, center, size);
    const std::string base = "ui_button_" + family;
    Picture(go, base, family.rfind("round", 0) != 0)->raycastTarget = true;
    auto* button = go->AddComponent<ui::Button>();
    button->transition = ui::ButtonTransition::SpriteSwap;
    button->pressedSprite = base + "_pressed";
    button->disabledSprite = base + "_disabled";
    go->AddComponent<PunchButton>()->punchTime = 0.5f;
    if (!icon.empty()) Picture(Node("Icon", go, {size.x / 2, size.y / 2}, {96, 96}), icon);
    if (!caption.empty()) {
        // As large as the button's height allows, smaller where a long word would run over its sides.
        const float fit = size.x * 0.78f / (0.72f * static_cast<float>(caption.size()));
        Text(go, "Caption", caption, {size.x / 2, size.y / 2}, size, std::min(size.y * 0.4f, fit));
    }
    return button;
}

// A screen that fades in each time it is shown; dialogs quicker, as their panel also pops.
GameObject* MakeView(const std::string& name, GameObject* canvas, ViewType type, float fadeIn = 0.25f) {
    GameObject* go = FullScreen(name, canvas);
    go->AddComponent<ViewBase>()->viewType = type;
    go->AddComponent<ui::CanvasGroup>();
    go->AddComponent<FadeGroup>()->fadeInSeconds = fadeIn;
    // Hidden until the view manager opens it.
    go->SetActive(false);
    return go;
}

// A dialog: the screen dimmed under a panel that pops in. Returns the panel.
GameObject* MakePanel(GameObject* view, Vector2 size, const std::string& title, Vector2 center = {540, 900}) {
    auto* dim = FullScreen("Dim", view)->AddComponent<ui::Image>();
    dim->color = kDim;  // takes presses, so nothing under the dialog is pressed through it
    GameObject* panel = Node("Panel", view, center, size);
    Picture(panel, "ui_panel", true);
    auto* pop = panel->AddComponent<PunchMeBehaviour>();
    pop->punchX = pop->punchY = 0.06f;
    pop->punchTime = 0.45f;
    if (!title.empty()) Text(panel, "Title", title, {size.x / 2, 110}, {size.x - 120, 110}, 72, kInk);
    return panel;
}

// Scales a group up from nothing with a small overshoot.
void PopIn(GameObject* group, float seconds) {
    auto* anim = group->AddComponent<engine::ClipAnimation>();
    anim->clipLength = seconds;
    anim->clip = [](GameObject& go, float t) {
        const float s = t >= 1 ? 1 : 1 + 1.7f * (t - 1) * (t - 1) * (t - 1) + 0.7f * (t - 1) * (t - 1);
        go.transform().setLocalScale({s, s, 1});
    };
}

// The menu's row of stages: each chip a panel with its number over three small stars, or a lock.
void BuildStageRow(GameObject* view) {
    GameObject* row = Node("Stage Row", view, {540, 790}, {850, 170});
    auto* stages = row->AddComponent<MenuStageRow>();
    for (int i = 0; i < MenuStageRow::kChips; ++i) {
        StageChip& chip = stages->chips[i];
        GameObject* go = Node("Stage " + std::to_string(i + 1), row, {85 + 170.0f * i, 85}, {150, 170});
        chip.panel = Picture(go, "ui_panel_blue", true);
        chip.number = Text(go, "Number", "1", {75, 62}, {140, 80}, 60, kInk);
        for (int s = 0; s < 3; ++s) {
            GameObject* star =
                Node("Star " + std::to_string(s + 1), go, {35 + 40.0f * s, 128 - (s == 1 ? 6.0f : 0)}, {42, 42});
            chip.stars[s] = star;
            chip.starImages[s] = Picture(star, "ui_star_small_empty");
        }
        GameObject* lock = Node("Lock", go, {75, 122}, {54, 54});
        Picture(lock, "ui_icon_lock");
        chip.lock = lock;
    }
}

void BuildMainMenu(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Main Menu", canvas, ViewType::MAIN_MENU);
    auto* menu = view->AddComponent<MainMenuView>();
    GameObject* logo = Node("Logo", view, {540, 470}, {1000, 283});
    Picture(logo, "ui_logo");
    auto* bob = logo->AddComponent<PunchMeBehaviour>();
    bob->punchX = bob->punchY = 0.04f;
    bob->repeatInterval = 3;
    BuildStageRow(view);
    auto* start = MakeButton(view, "Start Button", "green", {540, 1010}, {620, 190}, "PLAY");
    start->onClick.AddListener([menu] { menu->PressStart(); });
    start->gameObject().AddComponent<PunchMeBehaviour>()->repeatInterval = 2.5f;
    MakeButton(view, "Endless Button", "orange", {540, 1250}, {620, 170}, "ENDLESS")->onClick.AddListener([menu] {
        menu->PressStartEndless();
    });
    MakeButton(view, "Settings Button", "round_blue", {390, 1500}, {170, 170}, "", "ui_icon_settings")
        ->onClick.AddListener([menu] { menu->PressSetting(); });
    MakeButton(view, "Shop Button", "round_purple", {690, 1500}, {170, 170}, "", "ui_icon_shop")
        ->onClick.AddListener([menu] { menu->PressShop(); });
    // Clear of the house banner's strip, like the HUD's pause button.
    BuildShareButton(view, {540, 1920 - HouseAdsView::kBannerHeight - 20 - 75});
    ui.listUIView.push_back(view);
}

void BuildHud(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Gameplay HUD", canvas, ViewType::GAMEPLAY);
    auto* hud = view->AddComponent<GamePlayView>();

    // A dark band under the top row keeps its light text readable on every backdrop.
    auto* band = Picture(Node("Top Band", view, {540, 92}, {1040, 124}), "ui_panel_dark", true);
    band->color = Color::Hex(0xFFFFFF, 0.8f);
    GameObject* row = Node("Stage Row", view, {250, 90}, {440, 110});
    row->AddComponent<ui::HorizontalLayoutGroup>();
    row->AddComponent<StageGroupCustomUIElement>();
    hud->txtStageDesc = Text(row, "Stage Desc", "Stage", {0, 55}, {170, 100}, 56, kLight);
    hud->txtStage = Text(row, "Stage", "1", {0, 55}, {120, 100}, 72, kAccent);
    hud->txtScore = Text(view, "Score", "0", {800, 90}, {440, 110}, 64, kLight);
    hud->txtScore->alignment = engine::ui::TextAlign::Right;

    // The gauge: the fill sits in the frame's fill window, the bulb over its left end.
    GameObject* frame = Node("Temperature Gauge", view, {540, 235}, {640, 120});
    Picture(frame, "ui_gauge_frame");
    GameObject* fill = GameObject::Create("Fill", &frame->transform());
    fill->AddComponent<ui::RectTransform>()->SetFixed({0, 0}, {0, 0}, {96, 42}, {520, 40});
    hud->imgTempSlider = Picture(fill, "ui_gauge_fill");
    hud->imgTempSlider->type = ui::ImageType::Filled;
    hud->imgTempSlider->fillMethod = engine::ui::FillMethod::Horizontal;
    hud->imgTempSlider->setFillAmount(0);
    Picture(Node("Bulb", frame, {70, 62}, {140, 140}), "ui_gauge_bulb");

    // Bottom corner, above the house banner's strip whether or not one is up, so a banner
    // never hides it or takes its press; the scripted player never starts a stroke this low.
    constexpr float kPauseSize = 120, kPauseY = 1920 - HouseAdsView::kBannerHeight - 20 - kPauseSize / 2;
    MakeButton(view, "Pause Button", "round_blue", {995, kPauseY}, {kPauseSize, kPauseSize}, "", "ui_icon_pause")
        ->onClick.AddListener([hud] { hud->PressPause(); });

    // The star thresholds, for tuning sessions only.
    GameObject* debug = Node("Debug Score", view, {540, 330}, {640, 50});
    auto* thresholds = debug->AddComponent<DebugScore>();
    thresholds->min = Text(debug, "Min", "0", {80, 25}, {160, 50}, 30);
    thresholds->score_1_star = Text(debug, "One Star", "", {240, 25}, {160, 50}, 30);
    thresholds->score_2_star = Text(debug, "Two Stars", "", {400, 25}, {160, 50}, 30);
    thresholds->score_3_star = Text(debug, "Three Stars", "", {560, 25}, {160, 50}, 30);
    debug->SetActive(false);

    ui.listUIView.push_back(view);
    ui.gameplayView = hud;
}

SettingItemButton* MakeCheck(GameObject* panel, const std::string& name, SettingType type, Vector2 center,
                             const std::string& offIcon, const std::string& onIcon, const std::string& caption) {
    auto* button = MakeButton(panel, name, "round_blue", center, {190, 190}, "", offIcon);
    auto* item = button->gameObject().AddComponent<SettingItemButton>();
    item->settingType = type;
    // The checked look is a whole button of its own over the unchecked one, so no crossed icon shows through.
    GameObject* checked = Node("Checked", &button->gameObject(), {95, 95}, {190, 190});
    item->checkedSprite = Picture(checked, "ui_button_round_green");
    Picture(Node("Icon", checked, {95, 95}, {96, 96}), onIcon);
    item->txtSettingItem = Text(panel, name + " Caption", caption, {center.x, center.y + 140}, {300, 60}, 40, kInk);
    button->onClick.AddListener([item] { item->PressButton(); });
    return item;
}

// The settings and the pause popups share the component; each names its title and buttons.
void BuildSettings(UIManager& ui, GameObject* canvas, const std::string& name, ViewType type, const std::string& title,
                   const std::string& no, const std::string& yes, bool pause) {
    GameObject* view = MakeView(name, canvas, type, 0.15f);
    GameObject* panel = MakePanel(view, {880, 860}, "");
    auto* popup = view->AddComponent<PopupSettings>();
    popup->titleSprite = pause ? "ui_panel_dark" : "ui_panel_blue";
    popup->nameBtnNo = no;
    popup->nameBtnYes = yes;
    GameObject* banner = Node("Title", panel, {440, 40}, {620, 140});
    popup->imgTitle = Picture(banner, popup->titleSprite, true);
    Text(banner, "Title Text", title, {310, 70}, {600, 120}, 68, pause ? kLight : kInk);
    popup->listSetting.push_back(
        MakeCheck(panel, "Sound", SettingType::SOUND, {270, 340}, "ui_icon_sound_off", "ui_icon_sound_on", "Sound"));
    popup->listSetting.push_back(
        MakeCheck(panel, "Music", SettingType::MUSIC, {610, 340}, "ui_icon_music_off", "ui_icon_music_on", "Music"));
    auto* noButton = MakeButton(panel, "No Button", "blue", {235, 700}, {340, 150}, no);
    auto* yesButton = MakeButton(panel, "Yes Button", "green", {645, 700}, {340, 150}, yes);
    popup->txtButtonNo = noButton->gameObject().transform().Find("Caption")->gameObject().GetComponent<ui::Label>();
    popup->txtButtonYes = yesButton->gameObject().transform().Find("Caption")->gameObject().GetComponent<ui::Label>();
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
        auto* item = transform().parent() ? transform().parent()->gameObject().GetComponent<ShopItem>() : nullptr;
        if (auto* img = GetComponent<ui::Image>(); img && item)
            img->sprite = "char_" + std::to_string(item->skinId) + "_preview";
    }
};

engine::TemplateRef ShopItemTemplate() {
    return engine::MakeTemplate("Shop Item", [](GameObject& root) {
        root.AddComponent<ui::RectTransform>()->SetFixed({0, 0}, {0, 0}, {0, 0}, {250, 300});
        Picture(&root, "ui_panel_blue", true);
        auto* item = root.AddComponent<ShopItem>();
        Picture(Node("Portrait", &root, {125, 118}, {190, 200}), "char_1_preview")
            ->gameObject()
            .AddComponent<SkinPortrait>();
        GameObject* preview = Node("Preview", &root, {125, 118}, {190, 200});
        auto* skeleton = preview->AddComponent<engine::SkeletonGraphic>();
        skeleton->skeletonDataAsset = CharacterSkeleton();
        skeleton->initialSkinName = "1";
        skeleton->startingAnimation = "idle";
        GameObject* overlay = Node("Lock", &root, {125, 116}, {230, 212});
        // Dimmed, not hidden: the player sees what a rental would bring.
        overlay->AddComponent<ui::Image>()->color = Color::Hex(0x0E1030, 0.45f);
        Picture(Node("Lock Icon", overlay, {115, 106}, {96, 96}), "ui_icon_lock");
        item->overlay = overlay;
        auto* button = MakeButton(&root, "Button", "green", {125, 254}, {226, 88}, "Use");
        item->buttonSprite = button->target();
        item->normalSprite = "ui_button_green";
        item->selectedSprite = "ui_button_orange";
        item->txtButtonName = button->gameObject().transform().Find("Caption")->gameObject().GetComponent<ui::Label>();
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
    Vector2 cell{250, 300};
    Vector2 gap{24, 18};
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
    GameObject* panel = MakePanel(view, {900, 1560}, "", {540, 980});
    auto* shop = view->AddComponent<PopupShop>();

    GameObject* strip = Node("Tabs", panel, {450, 40}, {600, 130});
    auto* tabs = strip->AddComponent<GroupTabButtons>();
    auto* skinTab = MakeButton(strip, "Skins Tab", "purple", {300, 65}, {360, 130}, "SKINS");
    skinTab->gameObject().AddComponent<CustomShopTab>();
    auto* tab = skinTab->gameObject().AddComponent<ShopTapItem>();
    tab->buttonSprite = skinTab->target();
    tab->txtName = skinTab->gameObject().transform().Find("Caption")->gameObject().GetComponent<ui::Label>();
    tab->normalSprite = "ui_button_blue";
    tab->selectedSprite = "ui_button_purple";
    tab->normalScale = 0.9f;
    tab->selectedScale = 1;
    skinTab->onClick.AddListener([shop] { shop->PressSwitchSkin(); });
    tabs->listTabs.push_back(tab);

    GameObject* page = Node("Skin Page", panel, {450, 740}, {900, 1200});
    GameObject* pivot = Node("Items", page, {450, 600}, {798, 1110});
    pivot->AddComponent<ShopGrid>();
    shop->groupSkin = page;
    shop->groupTabs = tabs;
    shop->shopPivot = &pivot->transform();
    shop->shopItemTemplate = ShopItemTemplate();
    MakeButton(panel, "Back Button", "round_red", {820, 60}, {120, 120}, "", "ui_icon_close")
        ->onClick.AddListener([shop] { shop->PressBack(); });
    ui.listUIView.push_back(view);
}

LittleStarButton* MakeStar(GameObject* parent, const std::string& name, int idx, Vector2 center, float size) {
    GameObject* go = Node(name, parent, center, {size, size});
    auto* star = go->AddComponent<LittleStarButton>();
    star->starIdx = idx;
    star->normalSprite = "ui_star_big_empty";
    star->selectedSprite = "ui_star_big_full";
    star->starImage = Picture(go, star->normalSprite);
    return star;
}

void BuildRating(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Rating Popup", canvas, ViewType::RATING, 0.15f);
    GameObject* panel = MakePanel(view, {900, 820}, "Enjoying the game?");
    auto* popup = view->AddComponent<PopupRating>();
    Text(panel, "Message", "Tap a star to rate us", {450, 220}, {800, 80}, 44, kInk, false);
    for (int i = 0; i < 5; ++i) {
        LittleStarButton* star = MakeStar(panel, "Star " + std::to_string(i + 1), i, {130 + 160.0f * i, 390}, 140);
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

void BuildWin(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Win Popup", canvas, ViewType::WIN_POPUP, 0.15f);
    GameObject* panel = MakePanel(view, {900, 900}, "");
    auto* popup = view->AddComponent<PopupWin>();
    view->AddComponent<StarRecorder>();

    GameObject* normal = Node("Normal Mode", panel, {450, 380}, {900, 560});
    popup->stageNumber = Text(normal, "Stage Number", "STAGE 1", {450, 40}, {800, 110}, 80, kInk);
    Text(normal, "Cleared", "CLEARED!", {450, 140}, {800, 80}, 52, kAccent);
    GameObject* row = Node("Stars", normal, {450, 340}, {720, 260});
    auto* group = row->AddComponent<ResultGroupStar>();
    const float sizes[3] = {190, 240, 190};
    const float heights[3] = {150, 120, 150};
    for (int i = 0; i < 3; ++i) {
        const Vector2 at{120 + 240.0f * i, heights[i]};
        // The empty slot stays under the star while a lit one lands on it.
        Picture(Node("Slot " + std::to_string(i + 1), row, at, {sizes[i], sizes[i]}), "ui_star_big_empty");
        LittleStarButton* star = MakeStar(row, "Star " + std::to_string(i + 1), i, at, sizes[i]);
        // Each lit star lands a moment after the one before it, once the panel has popped in.
        star->gameObject().AddComponent<StarLanding>()->delay = 0.45f + 0.3f * static_cast<float>(i);
        group->listStars.push_back(&star->gameObject());
        popup->listStars.push_back(&star->gameObject());
    }
    PopIn(normal, 0.35f);
    popup->groupNormalMode = normal;

    GameObject* endless = Node("Endless Mode", panel, {450, 380}, {900, 560});
    popup->txtstageEndless = Text(endless, "Endless", "Endless", {450, 60}, {800, 110}, 80, kInk);
    Text(endless, "Score Caption", "SCORE", {450, 220}, {800, 70}, 44, kInk, false);
    popup->scoreNumber = Text(endless, "Score", "0", {450, 340}, {800, 160}, 130, kAccent);
    PopIn(endless, 0.35f);
    popup->groupEndlessMode = endless;
    endless->SetActive(false);

    MakeButton(panel, "Home Button", "blue", {235, 770}, {340, 150}, "", "ui_icon_home")->onClick.AddListener([popup] {
        popup->PressHome();
    });
    popup->nextButton = MakeButton(panel, "Next Button", "green", {665, 770}, {340, 150}, "NEXT");
    popup->nextButton->onClick.AddListener([popup] { popup->PressNextStage(); });
    BuildShareButton(panel, {820, 80}, 130);
    ui.listUIView.push_back(view);
}

void BuildLose(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Lose Popup", canvas, ViewType::LOSE_POPUP, 0.15f);
    GameObject* panel = MakePanel(view, {900, 760}, "");
    auto* popup = view->AddComponent<PopupLose>();
    popup->stageNumber = Text(panel, "Stage Number", "STAGE 1", {450, 130}, {800, 110}, 80, kInk);
    Text(panel, "Fever", "FEVER!", {450, 320}, {800, 140}, 110, Color::Hex(0xE5484D));
    MakeButton(panel, "Home Button", "blue", {235, 620}, {340, 150}, "", "ui_icon_home")->onClick.AddListener([popup] {
        popup->PressMainMenu();
    });
    MakeButton(panel, "Retry Button", "orange", {665, 620}, {340, 150}, "RETRY")->onClick.AddListener([popup] {
        popup->PressRetry();
    });
    ui.listUIView.push_back(view);
}

void BuildMessage(GameObject* canvas) {
    // Not a listed view: no screen opens it.
    GameObject* view = FullScreen("Message Popup", canvas);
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

UIManager* BuildScreens() {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto* ui = canvas->AddComponent<UIManager>();

    BuildMainMenu(*ui, canvas);
    BuildHud(*ui, canvas);
    BuildSettings(*ui, canvas, "Settings Popup", ViewType::SETTINGS, "SETTINGS", "BACK", "OK", false);
    BuildSettings(*ui, canvas, "Pause Popup", ViewType::PAUSE_GAME, "PAUSED", "HOME", "CONTINUE", true);
    BuildShop(*ui, canvas);
    BuildRating(*ui, canvas);
    BuildWin(*ui, canvas);
    BuildLose(*ui, canvas);
    BuildMessage(canvas);

    // The hand points at the spot where the tutorial pins its virus, the screen's centre.
    GameObject* overlay = FullScreen("Tutorial Overlay", canvas);
    auto* tutorial = overlay->AddComponent<TutorialComponent>();
    GameObject* hand = Node("Hand", overlay, {607, 1046}, {173, 211});
    Picture(hand, "tutorial_hand");
    auto* tap = hand->AddComponent<PunchMeBehaviour>();
    tap->punchX = tap->punchY = 0.15f;
    tap->punchTime = 0.8f;
    tap->repeatInterval = 1;
    tutorial->handObject = hand;
    tutorial->handWidth = 173;
    tutorial->handheight = 211;
    ui->tutorial = tutorial;

    GameObject* loading = FullScreen("Loading Overlay", canvas);
    loading->AddComponent<ui::Image>()->color = kDim;
    Text(loading, "Loading", "Loading...", {540, 960}, {800, 120}, 64);
    ui->loadingPopup = loading;
    return ui;
}

GameObject* BuildSplashView(engine::Transform* canvas) {
    GameObject* go = GameObject::Create("Splash", canvas);
    go->AddComponent<ui::RectTransform>()->SetStretch(0, 0, 0, 0);
    go->AddComponent<ui::CanvasGroup>();
    go->AddComponent<FadeGroup>();
    go->AddComponent<ui::Image>()->color = Color::Hex(0x1B1E3C);
    Picture(Node("Logo", go, {540, 900}, {1000, 283}), "ui_logo");
    go->AddComponent<SplashView>();
    return go;
}

PopupMessage* MessagePopup() { return messagePopup().get(); }

}  // namespace Quellora::content
