#pragma once
// The skin catalogue of the scene.
#include <vector>

#include "data/SkinData.h"
#include "frame/SingletonBehavior.h"

namespace Quellora {

class SkinDataHelper : public CustomUtils::SingletonBehavior<SkinDataHelper> {
public:
    std::vector<SkinData> listSkinData;

    // The first entry with that id, or none.
    const SkinData* GetSkinData(int skinId) const;
};

}  // namespace Quellora
