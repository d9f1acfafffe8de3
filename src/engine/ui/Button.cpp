/*
 * Ties a button to the UI module while it is enabled, and works out its look and clickability from
 * flags that the module's layout and pointer handling write into it. Registration sets module_, so
 * enabling twice adds the button once and removing it twice does nothing.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiModule.h"

namespace engine::ui {

void ButtonClickedEvent::Invoke() const {
    // A listener may add or clear listeners; this click goes to those there when it began.
    const auto listeners = listeners_;
    for (const auto& fn : listeners)
        if (fn) fn();
}

Button::~Button() {
    if (module_) module_->removeButton(this);
}

void Button::OnEnable() {
    if (!module_) Engine::current().module<UiModule>().addButton(this);
}

void Button::OnDisable() {
    if (module_) module_->removeButton(this);
}

// The stamp matches only if the latest layout visited this button, so one outside the laid-out
// canvases takes no press.
bool Button::usable() const {
    return module_ && isActiveAndEnabled() && interactable && groupInteractable_ && layoutStamp_ == module_->stamp_;
}

ButtonState Button::state() const {
    if (!isActiveAndEnabled() || !interactable || !groupInteractable_) return ButtonState::Disabled;
    if (module_ && module_->captured_ && module_->pressed_ == this && module_->pressedInside_)
        return ButtonState::Pressed;
    return ButtonState::Normal;
}

Image* Button::target() const {
    if (auto* t = targetGraphic->get()) return t;
    return GetComponent<Image>();
}

}  // namespace engine::ui
