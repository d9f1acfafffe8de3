#pragma once
// The HUD's call-out of a combo: "COMBO x2" pops up under the gauge, holds a moment
// and fades; from the super combo on it says so, in its own colour. A longer run
// updates the call-out it is already showing. Counted in unscaled time.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"

namespace Quellora {

class ComboFlash : public engine::Component {
public:
    engine::Ref<engine::ui::Label> label;
    engine::Ref<engine::ui::CanvasGroup> group;
    engine::Color comboColor = engine::Color::Hex(0xFFFFFF);
    engine::Color superColor = engine::Color::Hex(0xFFD54F);
    float holdSeconds = 0.9f, fadeSeconds = 0.35f;

    void Show(int count);
    void Update() override;
    bool showing() const { return left_ > 0; }
    // "COMBO x2", "SUPER COMBO x4".
    static std::string Text(int count);

private:
    float left_ = 0;
};

}  // namespace Quellora
