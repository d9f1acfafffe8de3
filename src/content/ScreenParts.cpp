/*
 * Builds the pieces the screens share: pictures, buttons, views, dialog panels, stars and text
 * plates. Positions are centres in the parent's own space, and most builders return the component
 * or object the caller goes on to wire up. Picture supplies the sprites and turns presses off, so
 * a part that is to be pressed has to turn them on again, as MakeButton does.
 */
#include "content/ScreenParts.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/ClipAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "profile/AccessibilityOptions.h"
#include "screens/ResultPopups.h"
#include "screens/ViewBase.h"
#include "screens/Widgets.h"

namespace Quellora::content::screen_parts {

using namespace ui_tree;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

ui::Image* Picture(GameObject* go, const std::string& sprite, bool sliced) {
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = sprite;
    img->raycastTarget = false;
    if (sliced) {
        img->type = ui::ImageType::Sliced;
        img->border = {kSlice, kSlice, kSlice, kSlice};
    }
    return img;
}

ui::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& family, Vector2 center,
                       Vector2 size, const std::string& caption, const std::string& icon) {
    GameObject* go = Node(name, parent, center, size);
    const std::string base = "ui_button_" + family;
    // The rfind tests for a leading "round": "green" is nine-sliced to fit its size, while
    // "round_blue" is drawn whole.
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
        Text(go, "Caption", caption, {size.x / 2, size.y / 2}, size, std::min(size.y * 0.4f, fit), kInk);
    }
    return button;
}

ui::Label* CaptionOf(ui::Button* button) {
    // Finds the child by the name MakeButton gives it, so the two must agree. A null button, or
    // one made with only an icon, gives null.
    engine::Transform* t = button ? button->gameObject().transform().Find("Caption") : nullptr;
    return t ? t->gameObject().GetComponent<ui::Label>() : nullptr;
}

GameObject* MakeView(const std::string& name, GameObject* canvas, ViewType type, float fadeIn) {
    GameObject* go = FullScreen(name, canvas);
    go->AddComponent<ViewBase>()->viewType = type;
    go->AddComponent<ui::CanvasGroup>();
    go->AddComponent<FadeGroup>()->fadeInSeconds = fadeIn;
    // Hidden until the view manager opens it.
    go->SetActive(false);
    return go;
}

GameObject* MakePanel(GameObject* view, Vector2 size, const std::string& title, Vector2 center) {
    auto* dim = FullScreen("Dim", view)->AddComponent<ui::Image>();
    dim->color = kDim;  // takes presses, so nothing under the dialog is pressed through it
    GameObject* panel = Node("Panel", view, center, size);
    Picture(panel, "ui_panel", true);
    auto* pop = panel->AddComponent<PunchMeBehaviour>();
    pop->punchX = pop->punchY = 0.06f;
    pop->punchTime = 0.45f;
    // The title's box leaves 60 units free on each side of the panel.
    if (!title.empty()) Text(panel, "Title", title, {size.x / 2, 110}, {size.x - 120, 110}, 72, kInk);
    return panel;
}

void PopIn(GameObject* group, float seconds) {
    auto* anim = group->AddComponent<engine::ClipAnimation>();
    anim->clipLength = seconds;
    anim->clip = [](GameObject& go, float t) {
        // The curve starts at 0, passes 1 on the way, peaks near 1.018 at about t = 0.73 and
        // settles at 1. Reduced motion is asked for at each step, so switching it on during the
        // pop shows the group at full size at once.
        const float s = t >= 1 || AccessibilityOptions::ReducedMotion()
                            ? 1
                            : 1 + 1.7f * (t - 1) * (t - 1) * (t - 1) + 0.7f * (t - 1) * (t - 1);
        go.transform().setLocalScale({s, s, 1});
    };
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

ui::Label* Plate(GameObject* parent, const std::string& name, const std::string& text, Vector2 center, Vector2 size,
                 float fontSize, engine::Color color) {
    GameObject* plate = Node(name, parent, center, size);
    Picture(plate, "ui_panel_dark", true);
    // The text box is 20 units narrower than the plate on each side. The returned label is a child
    // of the plate, so hiding the label alone leaves the dark picture up.
    return Text(plate, "Text", text, {size.x / 2, size.y / 2}, {size.x - 40, size.y}, fontSize, color);
}

}  // namespace Quellora::content::screen_parts
