#pragma once
// The small builders every screen tree of the 1080 x 1920 canvas is made of.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Label.h"

namespace Quellora::content::ui_tree {

// A rectangle of `size` whose centre sits at `center` within its parent (parent pixels from its
// top-left); no parent: a root.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent, engine::Vector2 center,
                         engine::Vector2 size);
// A rectangle that fills its parent.
engine::GameObject* FullScreen(const std::string& name, engine::GameObject* parent);
// A label on a node of its own.
engine::ui::Label* Text(engine::GameObject* parent, const std::string& name, const std::string& text,
                        engine::Vector2 center, engine::Vector2 size, float fontSize,
                        engine::Color color = engine::Color(1, 1, 1, 1), bool bold = true);

}  // namespace Quellora::content::ui_tree
