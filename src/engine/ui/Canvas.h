#pragma once
// The root of a UI tree. Its object stands for the whole reference canvas
// (1080 x 1920) whatever its own rectangle says; the tree below it is laid out,
// drawn and hit-tested by UiModule.
#include "engine/core/Component.h"
#include "engine/ui/LayoutField.h"

namespace engine::ui {

class UiModule;

class Canvas : public Component {
public:
    // Higher draws on top and is hit first; equal orders keep the order they were enabled in.
    LayoutField<int> sortingOrder{0};

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;
    // A canvas inside another canvas is drawn as part of it, not on its own.
    bool isRootCanvas() const;

private:
    friend class UiModule;
    UiModule* module_ = nullptr;
};

}  // namespace engine::ui
