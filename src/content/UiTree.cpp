/*
 * Builds canvas nodes in code: a helper creates a GameObject, gives it a RectTransform that is
 * either fixed or stretched, and hands it back. Text goes through Node and returns the Label it
 * adds, not the object.
 */
#include "content/UiTree.h"

#include "engine/ui/RectTransform.h"

namespace Quellora::content::ui_tree {

using engine::GameObject;

GameObject* Node(const std::string& name, GameObject* parent, engine::Vector2 center, engine::Vector2 size) {
    GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    go->AddComponent<engine::ui::RectTransform>()->SetFixed({0, 0}, {0.5f, 0.5f}, center, size);
    return go;
}

// The parent must not be null here, since it is dereferenced; Node and Text accept null and make a
// root.
GameObject* FullScreen(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->AddComponent<engine::ui::RectTransform>()->SetStretch(0, 0, 0, 0);
    return go;
}

engine::ui::Label* Text(GameObject* parent, const std::string& name, const std::string& text, engine::Vector2 center,
                        engine::Vector2 size, float fontSize, engine::Color color, bool bold) {
    auto* label = Node(name, parent, center, size)->AddComponent<engine::ui::Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    return label;
}

}  // namespace Quellora::content::ui_tree
