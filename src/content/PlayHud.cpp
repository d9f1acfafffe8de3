/*
 * Builds a tree of UI elements once and then copies a plain state record into it. Create makes the
 * root with its own canvas and calls build, which places each element by its top-left corner and
 * keeps handles to the parts that change. Show writes the state through those handles and switches
 * the pause and result panels on or off. Presses go the other way: both buttons call onPause, and
 * the HUD changes nothing itself until the next Show brings the new state.
 */
#include "content/PlayHud.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace Quellora::content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

const Color kInk = Color::Hex(0x2A1838);
const Color kCream = Color::Hex(0xFFF7EC);
const Color kGold = Color::Hex(0xFFD54F);
constexpr float kSlice = 48;  // the panels' and wide buttons' nine-slice borders

// An element whose top-left corner sits at `topLeft` in its parent's rectangle.
GameObject* Element(const std::string& name, GameObject& parent, Vector2 topLeft, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->AddComponent<RectTransform>()->SetFixed({0, 0}, {0, 0}, topLeft, size);
    return go;
}

// Pictures take no presses unless the caller turns raycasts back on, so icons and frames do not
// steal the press from a button under them.
Image* Picture(GameObject& go, const std::string& sprite, bool sliced = false) {
    auto* img = go.AddComponent<Image>();
    img->sprite = sprite;
    img->raycastTarget = false;
    if (sliced) {
        img->type = ImageType::Sliced;
        img->border = {kSlice, kSlice, kSlice, kSlice};
    }
    return img;
}

Label* Text(GameObject& go, float size, Color color, TextAlign align = TextAlign::Center) {
    auto* label = go.AddComponent<Label>();
    label->fontSize = size;
    label->bold = true;
    label->color = color;
    label->alignment = align;
    return label;
}

Button* MakeButton(GameObject& go, const std::string& look, bool sliced) {
    Image* img = Picture(go, look, sliced);
    img->raycastTarget = true;
    auto* b = go.AddComponent<Button>();
    b->transition = ButtonTransition::SpriteSwap;
    // The look is a name stem: "ui_button_green" needs "ui_button_green_pressed" and
    // "ui_button_green_disabled" beside it in the art.
    b->pressedSprite = look + "_pressed";
    b->disabledSprite = look + "_disabled";
    return b;
}

}  // namespace

PlayHud* PlayHud::Create(const std::string& name) {
    GameObject* root = GameObject::Create(name);
    root->AddComponent<RectTransform>()->SetStretch(0, 0, 0, 0);
    // Over anything else on the canvas.
    root->AddComponent<Canvas>()->sortingOrder = 100;
    auto* hud = root->AddComponent<PlayHud>();
    hud->build();
    return hud;
}

void PlayHud::build() {
    GameObject& root = gameObject();

    // Top bar: the stage on the left, the score on the right, the pause button beside it.
    GameObject* bar = Element("Top Bar", root, {24, 24}, {852, 150});
    Picture(*bar, "ui_panel_dark", true)->color = Color(1, 1, 1, 0.92f);
    stage_ = Text(*Element("Stage", *bar, {52, 0}, {400, 150}), 60, kCream, TextAlign::Left);
    score_ = Text(*Element("Score", *bar, {420, 0}, {380, 150}), 76, kGold, TextAlign::Right);

    GameObject* pause = Element("Pause Button", root, {906, 24}, {150, 150});
    pause_ = MakeButton(*pause, "ui_button_round_blue", false);
    // The lambda holds a plain pointer to the HUD; the button sits under the HUD's own object.
    // With no onPause set, a press does nothing.
    pause_->onClick.AddListener([this] {
        if (onPause) onPause();
    });
    pauseIcon_ = Picture(*Element("Icon", *pause, {27, 24}, {96, 96}), "ui_icon_pause");

    // The gauge lies under the character's feet: the frame with its empty tube, the fill over the tube, the bulb.
    GameObject* gauge = Element("Temperature Gauge", root, {150, 1776}, {640, 120});
    Picture(*Element("Frame", *gauge, {0, 0}, {640, 120}), "ui_gauge_frame");
    // The fill starts 96 in and 42 down, the tube's window in the frame. The bulb is added after
    // it and covers x from 0 to 140, so it hides the fill's left end; both are centred at y 62.
    gaugeFill_ = Picture(*Element("Fill", *gauge, {96, 42}, {520, 40}), "ui_gauge_fill");
    gaugeFill_->type = ImageType::Filled;
    gaugeFill_->fillMethod = FillMethod::Horizontal;
    Picture(*Element("Bulb", *gauge, {0, -8}, {140, 140}), "ui_gauge_bulb");
    GameObject* tempBox = Element("Temperature", *gauge, {660, 12}, {240, 96});
    Picture(*tempBox, "ui_panel_dark", true)->color = Color(1, 1, 1, 0.92f);
    temperature_ = Text(*Element("Text", *tempBox, {0, 0}, {240, 96}), 54, kCream);

    // Paused: the play dims under a panel; its button resumes.
    pausePanel_ = Element("Pause Panel", root, {0, 0}, {1080, 1920});
    // Being a Picture, the dim takes no presses, so the pause button outside the panel can still
    // be pressed to resume.
    Picture(*pausePanel_, "")->color = Color(0x1E / 255.0f, 0x14 / 255.0f, 0x30 / 255.0f, 0.72f);
    GameObject* panel = Element("Panel", *pausePanel_, {190, 680}, {700, 500});
    Picture(*panel, "ui_panel", true);
    Text(*Element("Title", *panel, {0, 60}, {700, 150}), 110, kInk)->text = "Paused";
    GameObject* resume = Element("Resume Button", *panel, {140, 270}, {420, 150});
    resume_ = MakeButton(*resume, "ui_button_green", true);
    resume_->onClick.AddListener([this] {
        if (onPause) onPause();
    });
    Text(*Element("Text", *resume, {0, 0}, {420, 140}), 68, Color::White())->text = "Resume";
    pausePanel_->SetActive(false);

    // The result of a stage, with its stars when won.
    resultPanel_ = Element("Result Panel", root, {120, 640}, {840, 560});
    Picture(*resultPanel_, "ui_panel", true);
    banner_ = Text(*Element("Banner", *resultPanel_, {0, 70}, {840, 160}), 84, kInk);
    GameObject* row = Element("Stars", *resultPanel_, {100, 280}, {640, 200});
    // The layout group places the stars, which is why each is made at {0, 0}. Three of 200 with
    // two gaps of 20 fill the row's 640.
    row->AddComponent<HorizontalLayoutGroup>()->spacing = 20;
    for (int i = 0; i < 3; ++i)
        stars_[i] = Picture(*Element("Star " + std::to_string(i + 1), *row, {0, 0}, {200, 200}), "ui_star_big_empty");
    resultPanel_->SetActive(false);
}

// Every part is rewritten from the state on each call, so a field left at its default clears what
// was shown before. A part whose handle is empty is skipped.
void PlayHud::Show(const HudState& s) {
    state_ = s;
    if (auto* l = stage_.get()) l->text = s.stage;
    if (auto* l = score_.get()) l->text = s.score;
    // The two bytes are the degree sign in UTF-8. An empty temperature stays empty rather than
    // showing a lone sign.
    if (auto* l = temperature_.get()) l->text = s.temperature.empty() ? "" : s.temperature + "\xC2\xB0";
    if (auto* f = gaugeFill_.get()) f->setFillAmount(s.temperatureFill);
    if (auto* icon = pauseIcon_.get()) icon->sprite = s.paused ? "ui_icon_play" : "ui_icon_pause";
    if (auto* p = pausePanel_.get(); p && p->activeSelf() != s.paused) p->SetActive(s.paused);
    const bool result = !s.banner.empty();
    if (auto* p = resultPanel_.get(); p && p->activeSelf() != result) p->SetActive(result);
    if (auto* l = banner_.get()) l->text = s.banner;
    for (int i = 0; i < 3; ++i) {
        Image* star = stars_[i].get();
        if (!star) continue;
        // With 2 stars the slots show full, full, empty; 0 shows three empty ones, and a negative
        // count hides all three.
        star->sprite = i < s.stars ? "ui_star_big_full" : "ui_star_big_empty";
        star->gameObject().SetActive(s.stars >= 0);
    }
}

// Climbs from the view to the nearest canvas at or above it; a null view or one without a canvas
// changes nothing. The objects stay active, so their components go on running while unseen.
void PlayHud::HideScreensCanvas(engine::Component* view) {
    engine::ui::Canvas* canvas = nullptr;
    for (engine::Transform* t = view ? &view->transform() : nullptr; t && !canvas; t = t->parent())
        canvas = t->gameObject().GetComponent<engine::ui::Canvas>();
    if (!canvas) return;
    auto* group = canvas->GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = canvas->gameObject().AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
}

}  // namespace Quellora::content
