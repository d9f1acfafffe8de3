#pragma once
// What every screen tree is built from: the palette, and the pictures, buttons,
// views and panels of the UI art on the 1080 x 1920 reference canvas.
#include <string>

#include "content/UiTree.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "screens/ViewType.h"

namespace Quellora {
class LittleStarButton;
}

namespace Quellora::content::screen_parts {

// One palette for every screen. Text on the light panels and bright buttons is ink;
// on the dark panels and the dim, light. Every pairing keeps 4.5:1 (3:1 for large bold).
inline constexpr engine::Color kDim = engine::Color::Hex(0x0E1030, 0.72f);
inline constexpr engine::Color kInk = engine::Color::Hex(0x2A1838);
inline constexpr engine::Color kLight = engine::Color::Hex(0xFFFFFF);
// Yellow for the dark band and plates; its darker twin for words on the light panels.
inline constexpr engine::Color kAccent = engine::Color::Hex(0xFFC83D);
inline constexpr engine::Color kAccentInk = engine::Color::Hex(0x9A4A00);
inline constexpr engine::Color kDanger = engine::Color::Hex(0xC0162A);
// Panels' and buttons' nine-slice corners.
inline constexpr float kSlice = 48;
// The smallest press target: about 9 mm on a phone's 1080-wide screen.
inline constexpr float kMinTarget = 144;

engine::ui::Image* Picture(engine::GameObject* go, const std::string& sprite, bool sliced = false);
// A button of the art's colour family ("green", "blue", ...; "round_blue" for a round one)
// with a caption (ink, as large as it fits) or an icon.
engine::ui::Button* MakeButton(engine::GameObject* parent, const std::string& name, const std::string& family,
                               engine::Vector2 center, engine::Vector2 size, const std::string& caption,
                               const std::string& icon = {});
// The caption label of a button made by MakeButton.
engine::ui::Label* CaptionOf(engine::ui::Button* button);
// A screen that fades in each time it is shown; dialogs quicker, as their panel also pops.
engine::GameObject* MakeView(const std::string& name, engine::GameObject* canvas, ViewType type, float fadeIn = 0.25f);
// A dialog: the screen dimmed under a panel that pops in. Returns the panel.
engine::GameObject* MakePanel(engine::GameObject* view, engine::Vector2 size, const std::string& title,
                              engine::Vector2 center = {540, 900});
// Scales a group up from nothing with a small overshoot (not with reduced motion).
void PopIn(engine::GameObject* group, float seconds);
LittleStarButton* MakeStar(engine::GameObject* parent, const std::string& name, int idx, engine::Vector2 center,
                           float size);
// A dark rounded plate with a line of light text on it; returns the label.
engine::ui::Label* Plate(engine::GameObject* parent, const std::string& name, const std::string& text,
                         engine::Vector2 center, engine::Vector2 size, float fontSize, engine::Color color = kLight);

}  // namespace Quellora::content::screen_parts
