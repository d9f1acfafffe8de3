#pragma once
// Marks its object as the screen of one ViewType for the view manager.
#include "engine/core/Component.h"
#include "screens/ViewType.h"

namespace Quellora {

class ViewBase : public engine::Component {
public:
    ViewType viewType = ViewType::SPLASH;
};

}  // namespace Quellora
