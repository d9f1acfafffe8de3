#pragma once
// A text element with a small markup: <b>..</b>, <color=#rrggbb>..</color> (or
// #rrggbbaa) and <size=40>..</size>, nested freely. A tag it does not know, or
// a closing tag with nothing open, is shown as it is written.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/LayoutField.h"

namespace engine::ui {

// A stretch of text in one style.
struct TextRun {
    std::string text;
    Color color = Color::White();
    float size = 40;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};
// One entry per line ("\n" breaks lines), each the runs of that line in order.
using RichTextLines = std::vector<std::vector<TextRun>>;

class Label final : public Component {
public:
    LayoutField<std::string> text;
    LayoutField<Color> color{Color::White()};
    LayoutField<float> fontSize{40.0f};
    LayoutField<bool> bold{false};
    LayoutField<TextAlign> alignment{TextAlign::Center};
    // Off: the markup is shown as plain text.
    LayoutField<bool> richText{true};
    LayoutField<bool> raycastTarget{false};

    // The text split into lines and runs, starting from the label's own style.
    RichTextLines Runs() const;
    static RichTextLines Parse(const std::string& text, const TextRun& base, bool markup = true);
};

}  // namespace engine::ui
