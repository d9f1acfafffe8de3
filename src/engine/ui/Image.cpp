/*
 * Keeps an image's fill amount within 0..1 and reports a layout write only when the kept value
 * changes.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Image::setFillAmount(float amount) {
    const float kept = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
    if (kept != fillAmount_) detail::NoteLayoutWrite();
    fillAmount_ = kept;
}

}  // namespace engine::ui
