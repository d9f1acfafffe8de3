/*
 * Chooses the left padding and spacing of the stage number's row from the digit count each time
 * the object is enabled.
 */
#include "screens/StageGroupCustomUIElement.h"

#include <string>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora {

void StageGroupCustomUIElement::OnEnable() {
    auto* row = GetComponent<engine::ui::HorizontalLayoutGroup>();
    if (!row) return;
    // Counts characters of the decimal text: 99 gives 2 and keeps the wide row, 100 gives 3 and
    // takes the tight one.
    const bool threeDigits = std::to_string(PlayerProfileHelper::Instance()->GetStageId()).size() >= 3;
    row->padding.left = threeDigits ? leftOf3DigitStage : leftOfMax2DigitStage;
    row->spacing = static_cast<float>(threeDigits ? spacing3Digit : spacing2Digit);
}

}  // namespace Quellora
