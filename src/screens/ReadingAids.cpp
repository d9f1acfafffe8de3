/*
 * Passes the larger-text option to the UI module as a font scale, on enable and whenever the
 * options' version differs from the last one applied.
 */
#include "screens/ReadingAids.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"
#include "profile/AccessibilityOptions.h"

namespace Quellora {

void ReadingAids::OnEnable() { apply(); }

void ReadingAids::Update() {
    if (AccessibilityOptions::Version() != seen_) apply();
}

void ReadingAids::apply() {
    // Remembered so Update stays idle until the next change.
    seen_ = AccessibilityOptions::Version();
    engine::Engine::current().module<engine::ui::UiModule>().setFontScale(
        AccessibilityOptions::LargeText() ? AccessibilityOptions::kLargeTextScale : 1.0f);
}

}  // namespace Quellora
