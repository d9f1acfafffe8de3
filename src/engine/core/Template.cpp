/*
 * Makes an object tree from a template inside an open construction, which both Instantiate
 * overloads close once the root is ready.
 */
#include "engine/core/Template.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Returns with construction still open, so the caller must call endConstruction(). A missing
// template still yields an empty root, never null.
GameObject* build(const TemplateRef& tpl, Transform* parent) {
    Engine& engine = Engine::current();
    engine.beginConstruction();
    GameObject* root = GameObject::Create(tpl ? tpl->name : "Missing template", parent);
    if (!tpl) {
        Log::Error("Instantiate: the template is missing; an empty object was made");
    } else if (tpl->build) {
        // An escaping error would skip the caller's endConstruction(); caught here, it leaves the
        // root with whatever was built so far.
        try {
            tpl->build(*root);
        } catch (const std::exception& e) {
            Log::Error("Instantiate '" + tpl->name + "' failed: " + e.what());
        } catch (...) {
            Log::Error("Instantiate '" + tpl->name + "' failed");
        }
    }
    return root;
}
}  // namespace

GameObject* Instantiate(const TemplateRef& tpl, Transform* parent) {
    GameObject* root = build(tpl, parent);
    Engine::current().endConstruction();
    return root;
}

GameObject* Instantiate(const TemplateRef& tpl, Vector3 worldPosition, Vector3 worldEuler, Transform* parent) {
    GameObject* root = build(tpl, parent);
    // Placed after the recipe has run, so these values win over its own, and before construction
    // ends, so Awake already sees them.
    root->transform().setPosition(worldPosition);
    root->transform().setEulerAngles(worldEuler);
    Engine::current().endConstruction();
    return root;
}

}  // namespace engine
