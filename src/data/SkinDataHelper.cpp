/*
 * Scans the skin catalogue; returned pointers last until the list changes.
 */
#include "data/SkinDataHelper.h"

namespace Quellora {

const SkinData* SkinDataHelper::GetSkinData(int skinId) const {
    for (const SkinData& s : listSkinData)
        if (s.skinId == skinId) return &s;
    return nullptr;
}

}  // namespace Quellora
