#pragma once
// A picture (or a plain coloured rectangle) filling its element's rectangle.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/LayoutField.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };

struct SliceBorder {
    float left = 0, top = 0, right = 0, bottom = 0;  // canvas pixels
    bool operator==(const SliceBorder&) const = default;
};

class Image final : public Component {
public:
    LayoutField<std::string> sprite;  // art key; empty: a plain rectangle of `color`
    LayoutField<Color> color{Color::White()};
    LayoutField<ImageType> type{ImageType::Simple};
    // Sliced: corners keep their size, edges and centre stretch.
    LayoutField<SliceBorder> border;
    // Filled: which way the picture is revealed as the amount grows.
    LayoutField<FillMethod> fillMethod{FillMethod::Horizontal};
    LayoutField<bool> fillFromEnd{false};  // horizontal: from the right; radial: clockwise from the top
    // Takes presses (and so hides what lies under it from them).
    LayoutField<bool> raycastTarget{true};

    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1; a value that is not a number empties it.
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

}  // namespace engine::ui
