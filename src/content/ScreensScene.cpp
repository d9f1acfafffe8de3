/*
 * Builds the main menu, the gameplay HUD, the tutorial and the loading overlay under one canvas,
 * and the splash view separately under a canvas it is given. BuildScreens makes the UIManager
 * first, because the builders after it add their views to its list or fill its pointers. Each
 * builder creates nodes and hands them to the screen components that drive them at run time.
 * Button listeners hold a plain pointer to their view's component, which sits on an ancestor of
 * the button. Coordinates restart inside each node, with y growing downwards.
 */
#include "content/ScreensScene.h"

#include <string>

#include "content/DialogsScene.h"
#include "content/HouseAdsView.h"
#include "content/ScreenParts.h"
#include "content/ShareButtonContent.h"
#include "content/UiTree.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/ComboFlash.h"
#include "screens/DebugScore.h"
#include "screens/GamePlayView.h"
#include "screens/MainMenuView.h"
#include "screens/ReadingAids.h"
#include "screens/ScoreBar.h"
#include "screens/SplashView.h"
#include "screens/StageGroupCustomUIElement.h"
#include "screens/StageStars.h"
#include "screens/SwipeHint.h"
#include "screens/TutorialComponent.h"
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

// Above the house banner's strip whether or not one is up, so a banner never hides a
// button or takes its press.
constexpr float kAboveBanner = 1920 - HouseAdsView::kBannerHeight - 20;

// The menu's row of stages: each chip a panel with its number over three small stars, or a lock.
void BuildStageRow(GameObject* view) {
    GameObject* row = Node("Stage Row", view, {540, 790}, {850, 170});
    auto* stages = row->AddComponent<MenuStageRow>();
    stages->reachedInk = kInk;
    for (int i = 0; i < MenuStageRow::kChips; ++i) {
        StageChip& chip = stages->chips[i];
        // Chips are 150 wide and 170 apart, which leaves gaps of 20. The row's 850 units hold
        // five: at i = 4 the centre is 765 and the right edge 840, so more chips would need a
        // wider row or a smaller pitch.
        GameObject* go = Node("Stage " + std::to_string(i + 1), row, {85 + 170.0f * i, 85}, {150, 170});
        chip.panel = Picture(go, "ui_panel_blue", true);
        chip.number = Text(go, "Number", "1", {75, 62}, {140, 80}, 60, kInk);
        for (int s = 0; s < 3; ++s) {
            // Centres fall at x 35, 75 and 115, and the middle star sits 6 units higher than its
            // neighbours, at y 122 instead of 128.
            GameObject* star =
                Node("Star " + std::to_string(s + 1), go, {35 + 40.0f * s, 128 - (s == 1 ? 6.0f : 0)}, {42, 42});
            chip.stars[s] = star;
            chip.starImages[s] = Picture(star, "ui_star_small_empty");
        }
        // The lock takes the same place as the stars, so the chip keeps handles to both and one
        // can be hidden while the other shows.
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
    BuildShareButton(view, {540, kAboveBanner - 75});
    // MakeView left the view inactive; this list is how the manager gets hold of it to open it.
    ui.listUIView.push_back(view);
}

// The score against the stage's marks, along a thin track under the score's text.
ScoreBar* BuildScoreBar(GameObject* parent, Vector2 center, float width) {
    GameObject* bar = Node("Score Bar", parent, center, {width, 44});
    auto* marks = bar->AddComponent<ScoreBar>();
    // Has to equal the width of the Track node below, since ScoreBar knows the track's length only
    // through this field.
    marks->trackWidth = width;
    GameObject* track = Node("Track", bar, {width / 2, 22}, {width, 14});
    track->AddComponent<ui::Image>()->color = Color::Hex(0x1E1430);
    GameObject* fill = FullScreen("Fill", track);
    marks->fill = fill->AddComponent<ui::Image>();
    // The fill image covers the whole track and its fill amount cuts it off from one side, so 0
    // shows an empty bar without resizing the node.
    marks->fill->type = ui::ImageType::Filled;
    marks->fill->fillMethod = engine::ui::FillMethod::Horizontal;
    marks->fill->raycastTarget = false;
    marks->fill->setFillAmount(0);
    // The pass mark and the star marks are all built at x 0, the track's left end. Their places
    // depend on the stage's marks, which are not known here, so ScoreBar gets the nodes to move.
    GameObject* pass = Node("Pass Mark", bar, {0, 22}, marks->passTickSize);
    pass->AddComponent<ui::Image>()->color = kLight;
    marks->passTick = pass;
    for (int i = 0; i < 3; ++i) {
        GameObject* star = Node("Star Mark " + std::to_string(i + 1), bar, {0, 22}, marks->starSize);
        marks->starTicks[i] = star;
        marks->starImages[i] = Picture(star, marks->starUnlit);
    }
    return marks;
}

void BuildHud(UIManager& ui, GameObject* canvas) {
    GameObject* view = MakeView("Gameplay HUD", canvas, ViewType::GAMEPLAY);
    auto* hud = view->AddComponent<GamePlayView>();

    // A dark band under the top row keeps its light text readable on every backdrop.
    auto* band = Picture(Node("Top Band", view, {540, 100}, {1040, 140}), "ui_panel_dark", true);
    // White leaves the sprite's own colours as they are; only the alpha of 0.92 has an effect,
    // letting a little of the backdrop through.
    band->color = Color::Hex(0xFFFFFF, 0.92f);
    GameObject* row = Node("Stage Row", view, {250, 100}, {440, 110});
    // The layout group sets the labels side by side, so the x of 0 they are given below is only a
    // starting value.
    row->AddComponent<ui::HorizontalLayoutGroup>();
    row->AddComponent<StageGroupCustomUIElement>();
    hud->txtStageDesc = Text(row, "Stage Desc", "Stage", {0, 55}, {170, 100}, 56, kLight);
    hud->txtStage = Text(row, "Stage", "1", {0, 55}, {120, 100}, 72, kAccent);
    hud->txtScore = Text(view, "Score", "0", {800, 74}, {440, 80}, 58, kLight);
    // The box runs from x 580 to 1020, so the score keeps its right edge at 1020 and grows
    // leftwards as digits are added.
    hud->txtScore->alignment = engine::ui::TextAlign::Right;
    hud->scoreBar = BuildScoreBar(view, {800, 136}, 400);

    // The gauge: the fill sits in the frame's fill window, the bulb over its left end.
    GameObject* frame = Node("Temperature Gauge", view, {540, 250}, {640, 120});
    Picture(frame, "ui_gauge_frame");
    GameObject* fill = GameObject::Create("Fill", &frame->transform());
    fill->AddComponent<ui::RectTransform>()->SetFixed({0, 0}, {0, 0}, {96, 42}, {520, 40});
    hud->imgTempSlider = Picture(fill, "ui_gauge_fill");
    hud->imgTempSlider->type = ui::ImageType::Filled;
    hud->imgTempSlider->fillMethod = engine::ui::FillMethod::Horizontal;
    hud->imgTempSlider->setFillAmount(0);
    // At 140 wide around x 70 the bulb covers 0 to 140 of the frame. It is added after the fill so
    // that it lies over the fill's left end.
    Picture(Node("Bulb", frame, {70, 62}, {140, 140}), "ui_gauge_bulb");

    // The call-out of a combo, under the gauge and clear of the play's middle.
    GameObject* combo = Node("Combo", view, {540, 395}, {620, 110});
    auto* flash = combo->AddComponent<ComboFlash>();
    // The group sits on the combo node itself, so its alpha acts on the plate and the text
    // together.
    flash->group = combo->AddComponent<ui::CanvasGroup>();
    flash->label = Plate(combo, "Plate", "", {310, 55}, {620, 110}, 64);
    hud->comboFlash = flash;
    combo->SetActive(false);

    // Bottom corner; the scripted player never starts a stroke this low.
    constexpr float kPauseY = kAboveBanner - kMinTarget / 2;
    // Centred half a target above kAboveBanner, the button has its lower edge exactly on that
    // line. On the right it reaches 980 + 72 = 1052, 28 units short of the canvas edge.
    MakeButton(view, "Pause Button", "round_blue", {980, kPauseY}, {kMinTarget, kMinTarget}, "", "ui_icon_pause")
        ->onClick.AddListener([hud] { hud->PressPause(); });

    // The star thresholds, for tuning sessions only.
    GameObject* debug = Node("Debug Score", view, {540, 330}, {640, 50});
    auto* thresholds = debug->AddComponent<DebugScore>();
    // Four columns of 160, centred at 80, 240, 400 and 560, fill the node's 640 units.
    thresholds->min = Text(debug, "Min", "0", {80, 25}, {160, 50}, 32);
    thresholds->score_1_star = Text(debug, "One Star", "", {240, 25}, {160, 50}, 32);
    thresholds->score_2_star = Text(debug, "Two Stars", "", {400, 25}, {160, 50}, 32);
    thresholds->score_3_star = Text(debug, "Three Stars", "", {560, 25}, {160, 50}, 32);
    debug->SetActive(false);

    ui.listUIView.push_back(view);
    // The manager gets the HUD twice: as a view to open and close, and as the component itself for
    // calls about the play.
    ui.gameplayView = hud;
}

// The hand draws a swipe across the spot where the tutorial pins its virus (the screen's
// centre), under a line that says what to do.
TutorialComponent* BuildTutorial(GameObject* canvas) {
    // Built without MakeView, so it has no view type and is not in listUIView; the manager reaches
    // it through its tutorial pointer.
    GameObject* overlay = FullScreen("Tutorial Overlay", canvas);
    auto* tutorial = overlay->AddComponent<TutorialComponent>();
    auto* hint = overlay->AddComponent<SwipeHint>();
    GameObject* streak = Node("Streak", overlay, {540, 960}, {10, hint->streakWidth});
    auto* stroke = streak->AddComponent<ui::Image>();
    stroke->color = Color::Hex(0xFFFFFF, 0.85f);
    stroke->raycastTarget = false;  // the tap it teaches against must reach the virus
    hint->streak = streak;
    // Centred 67 units right of and 86 below the virus's spot at (540, 960).
    GameObject* hand = Node("Hand", overlay, {607, 1046}, hint->handSize);
    Picture(hand, "tutorial_hand");
    hint->hand = hand;
    hint->caption = Plate(overlay, "Caption", hint->text, {540, 770}, {620, 120}, 60);
    // Both components hold the same hand node. The sizes are copied from the hint so that the two
    // agree, and a later change to handSize would not reach the tutorial.
    tutorial->handObject = hand;
    tutorial->handWidth = hint->handSize.x;
    tutorial->handheight = hint->handSize.y;
    return tutorial;
}

}  // namespace

UIManager* BuildScreens() {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    canvas->AddComponent<ReadingAids>();
    auto* ui = canvas->AddComponent<UIManager>();

    // The order of building is also the order of the canvas's children, so the tutorial and the
    // loading overlay come after the views and dialogs they have to cover.
    BuildMainMenu(*ui, canvas);
    BuildHud(*ui, canvas);
    BuildDialogs(*ui, canvas);
    ui->tutorial = BuildTutorial(canvas);

    GameObject* loading = FullScreen("Loading Overlay", canvas);
    loading->AddComponent<ui::Image>()->color = kDim;
    Text(loading, "Loading", "Loading...", {540, 960}, {800, 120}, 64);
    // Nothing here switches the overlay off, so showing and hiding it is left to whoever uses this
    // pointer.
    ui->loadingPopup = loading;
    return ui;
}

GameObject* BuildSplashView(engine::Transform* canvas) {
    GameObject* go = GameObject::Create("Splash", canvas);
    // Zero offsets on all four sides make the splash fill its canvas at whatever size that has.
    go->AddComponent<ui::RectTransform>()->SetStretch(0, 0, 0, 0);
    go->AddComponent<ui::CanvasGroup>();
    // Put together by hand instead of with MakeView, which would add a ViewBase and leave the
    // object inactive until a view manager opened it. The splash is active from the start.
    go->AddComponent<FadeGroup>();
    go->AddComponent<ui::Image>()->color = Color::Hex(0x1B1E3C);
    Picture(Node("Logo", go, {540, 900}, {1000, 283}), "ui_logo");
    // Added last, when the fade, the backdrop and the logo are already in place.
    go->AddComponent<SplashView>();
    return go;
}

}  // namespace Quellora::content
