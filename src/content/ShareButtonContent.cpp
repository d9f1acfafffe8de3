/*
 * Assembles the share button from a face, a press animation and an icon child, and wires its click
 * to the share component it returns.
 */
#include "content/ShareButtonContent.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/UIManager.h"
#include "screens/Widgets.h"
#include "services/ButtonShare.h"

namespace Quellora::content {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;

// A null parent is accepted and makes an object without one.
ButtonShare* BuildShareButton(GameObject* parent, Vector2 center, float size) {
    GameObject* go = GameObject::Create("Share Button", parent ? &parent->transform() : nullptr);
    go->AddComponent<ui::RectTransform>()->SetFixed({0, 0}, {0.5f, 0.5f}, center, {size, size});
    auto* face = go->AddComponent<ui::Image>();
    face->sprite = "ui_button_round_green";
    auto* button = go->AddComponent<ui::Button>();
    button->transition = ui::ButtonTransition::SpriteSwap;
    button->pressedSprite = "ui_button_round_green_pressed";
    button->disabledSprite = "ui_button_round_green_disabled";
    go->AddComponent<PunchButton>()->punchTime = 0.5f;

    GameObject* icon = GameObject::Create("Icon", &go->transform());
    // The icon takes 60 percent of the button and sits in its middle: at size 150 it is 90 wide,
    // centred at 75, 75.
    const float iconSize = size * 0.6f;
    icon->AddComponent<ui::RectTransform>()->SetFixed({0, 0}, {0.5f, 0.5f}, {size / 2, size / 2}, {iconSize, iconSize});
    auto* glyph = icon->AddComponent<ui::Image>();
    glyph->sprite = "ui_icon_share";
    // Lets a press on the icon reach the button behind it.
    glyph->raycastTarget = false;

    auto* share = go->AddComponent<ButtonShare>();
    // A picture says more than a link post: the screenshot goes with the store link in its text.
    share->isShareScreenShot = true;
    share->isShareLinkOnSocialOnly = false;
    // The click handler holds a Ref instead of the raw pointer and checks it on each press, so a
    // press after the component is gone does nothing.
    engine::Ref<ButtonShare> self(share);
    button->onClick.AddListener([self] {
        if (ButtonShare* s = self.get()) {
            UIManager::Instance()->PlayPressButtonSound();
            s->PressShare();
        }
    });
    return share;
}

}  // namespace Quellora::content
