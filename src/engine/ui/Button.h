#pragma once
// A pressable element. A press that begins on the button and ends on it clicks;
// one that ends elsewhere, is cancelled, or outlives the button's being usable
// does not. Its look (a colour tint or another sprite) goes on its target image.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutField.h"

namespace engine::ui {

class Image;
class UiModule;

// Listeners called on each click, in the order they were added.
class ButtonClickedEvent {
public:
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

enum class ButtonTransition { None, ColorTint, SpriteSwap };
enum class ButtonState { Normal, Pressed, Disabled };

class Button final : public Component {
public:
    LayoutField<bool> interactable{true};
    LayoutField<ButtonTransition> transition{ButtonTransition::ColorTint};
    // Multiplied into the target image's colour.
    LayoutField<Color> normalColor{Color::White()};
    LayoutField<Color> pressedColor{Color{0.78f, 0.78f, 0.78f, 1}};
    LayoutField<Color> disabledColor{Color{0.78f, 0.78f, 0.78f, 0.5f}};
    // Sprite swap; an empty key keeps the image's own sprite.
    LayoutField<std::string> pressedSprite, disabledSprite;
    // None: the image on the button's own object.
    LayoutField<Ref<Image>> targetGraphic;
    ButtonClickedEvent onClick;

    ~Button() override;
    void OnEnable() override;
    void OnDisable() override;

    // How it looks after the last layout and press.
    ButtonState state() const;
    // Active, enabled, interactable and not locked by a canvas group (as of the last layout).
    bool usable() const;
    Image* target() const;

private:
    friend class UiModule;
    UiModule* module_ = nullptr;
    bool groupInteractable_ = true;
    unsigned layoutStamp_ = 0;
};

}  // namespace engine::ui
