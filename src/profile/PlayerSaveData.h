#pragma once
// The saved player record.
#include <string>
#include <vector>

#include "profile/OwnSkinData.h"

namespace Quellora {

struct PlayerSaveData {
    int stage_id = 1;
    std::vector<OwnSkinData> listOwnSkinId;

    // One line of compact JSON: {"stage_id":N,"listOwnSkinId":[{"skin_id":N,"availableToDate":"..."}]}
    std::string ToJson() const;
    // False when the text is not JSON; keys missing or of the wrong kind keep defaults.
    static bool FromJson(const std::string& text, PlayerSaveData& out);
};

}  // namespace Quellora
