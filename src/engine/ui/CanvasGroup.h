#pragma once
// Fades and locks a whole branch of the UI: alphas multiply down the tree, and
// either switch turned off holds for every element below.
#include "engine/core/Component.h"
#include "engine/ui/LayoutField.h"

namespace engine::ui {

class CanvasGroup final : public Component {
public:
    LayoutField<float> alpha{1.0f};  // 0..1
    // Off: the buttons below show their disabled look and take no press.
    LayoutField<bool> interactable{true};
    // Off: presses go through this branch to whatever lies under it.
    LayoutField<bool> blocksRaycasts{true};
};

}  // namespace engine::ui
