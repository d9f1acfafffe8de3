#pragma once
// The shop's persistent anchor; the shop works from the skin catalogue and the profile.
#include "frame/SingletonBehavior.h"

namespace Quellora {

class ShopDataHelper : public CustomUtils::SingletonBehavior<ShopDataHelper> {
public:
    void Awake() override;
};

}  // namespace Quellora
