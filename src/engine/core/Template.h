#pragma once
// Templates: named recipes that build an object tree, and Instantiate.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

struct Template {
    std::string name;
    // Fills the freshly made root (components, children, values). Awake of every
    // component runs once the whole tree is built, as for a loaded scene.
    std::function<void(GameObject& root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

// Root named after the template, under `parent` with the template's own local placement.
GameObject* Instantiate(const TemplateRef& tpl, Transform* parent = nullptr);
// Root at a world position and world Euler angles, under `parent`.
GameObject* Instantiate(const TemplateRef& tpl, Vector3 worldPosition, Vector3 worldEuler, Transform* parent = nullptr);

}  // namespace engine
