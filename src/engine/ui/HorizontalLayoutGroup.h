#pragma once
// Places its active children left to right: the first `padding.left` from the
// group's left edge, each next one `spacing` after the previous one's width.
// The children keep their own width and their vertical placement.
#include "engine/core/Component.h"
#include "engine/ui/LayoutField.h"

namespace engine::ui {

struct Padding {
    LayoutField<int> left{0}, right{0}, top{0}, bottom{0};
};

class HorizontalLayoutGroup final : public Component {
public:
    Padding padding;
    LayoutField<float> spacing{0.0f};
};

}  // namespace engine::ui
