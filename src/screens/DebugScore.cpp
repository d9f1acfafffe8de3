/*
 * Fills the panel with the star thresholds of the profile's current stage each time it's enabled;
 * the lowest label is a plain "0".
 */
#include "screens/DebugScore.h"

#include <string>

#include "data/StageDataHelper.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora {

void DebugScore::OnEnable() {
    const auto row = StageDataHelper::Instance()->GetStageData(PlayerProfileHelper::Instance()->GetStageId());
    if (min) min->text = "0";
    // Without a row for the stage, the three star labels keep the text they had.
    if (!row) return;
    if (score_1_star) score_1_star->text = std::to_string(row->point_1_star);
    if (score_2_star) score_2_star->text = std::to_string(row->point_2_star);
    if (score_3_star) score_3_star->text = std::to_string(row->point_3_star);
}

}  // namespace Quellora
