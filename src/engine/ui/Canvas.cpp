/*
 * Registers the canvas with the UiModule while enabled and tells whether it is the outermost one.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiModule.h"

namespace engine::ui {

Canvas::~Canvas() {
    if (module_) module_->removeCanvas(this);
}

void Canvas::OnEnable() {
    if (!module_) Engine::current().module<UiModule>().addCanvas(this);
}

void Canvas::OnDisable() {
    if (module_) module_->removeCanvas(this);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas never finds itself; disabled canvases above do not
    // count.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

}  // namespace engine::ui
